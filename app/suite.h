// Every program the launcher can start. The model programs stand in one table, with their data, so that the
// suite-wide test walks every one of them: a program added here is covered by that test too.
#pragma once

#include <vector>

#include "framework/model/model_data.h"
#include "machine/dos/program_registry.h"

namespace app {

struct SuiteModel {
    const framework::ModelData& (*model)();
    machine::ProgramInfo (*program)();
};

// The model programs, in the order `pcdiag list` names them.
const std::vector<SuiteModel>& suite_models();
// The model programs, then the stand-ins they start by file name.
machine::ProgramRegistry suite_programs();

} // namespace app
