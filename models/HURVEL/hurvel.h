// HURVEL: the generation-4 reference program.
#pragma once

#include "framework/model/model_data.h"
#include "machine/dos/program_registry.h"
#include "machine/profile/profile.h"

namespace models::hurvel {

const framework::ModelData& model();
// The machine HURVEL is made for, healthy.
machine::Profile default_machine();
machine::ProgramInfo program();

} // namespace models::hurvel
