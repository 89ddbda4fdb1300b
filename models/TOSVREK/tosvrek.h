// TOSVREK: the model program of the older framework.
#pragma once

#include "machine/dos/program_registry.h"
#include "machine/profile/profile.h"
#include "olderframework/model/old_model.h"

namespace models::tosvrek {

const olderframework::OldModelData& model();
// The machine TOSVREK is made for, healthy.
machine::Profile default_machine();
machine::ProgramInfo program();

} // namespace models::tosvrek
