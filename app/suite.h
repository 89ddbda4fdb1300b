// Every program the launcher can start.
#pragma once

#include "machine/core/program_registry.h"

namespace app {

machine::ProgramRegistry suite_programs();

} // namespace app
