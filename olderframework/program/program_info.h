// The older-framework program as the registry knows it: its name, default machine, entry and the files its
// diagnostics floppy holds beside it (its overlays, disk utilities and child programs, by file name).
#pragma once

#include <functional>
#include <string>

#include "machine/dos/program_registry.h"
#include "olderframework/model/old_model.h"

namespace olderframework {

machine::ProgramInfo old_program_info(std::string summary, const OldModelData& (*model)(),
                                      std::function<machine::Profile()> default_machine);

} // namespace olderframework
