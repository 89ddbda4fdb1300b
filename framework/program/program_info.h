// A model program as the machine's program registry knows it: its name, its default machine and its entry.
#pragma once

#include <functional>
#include <string>

#include "framework/model/model_data.h"
#include "machine/dos/program_registry.h"

namespace framework {

// `model` is called once, on the first start; the data lives as long as the process.
machine::ProgramInfo model_program_info(std::string summary, const ModelData& (*model)(),
                                        std::function<machine::Profile()> default_machine);

} // namespace framework
