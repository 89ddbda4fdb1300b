// The check of a module's variable layout, made when the module is laid into the image: a layout whose
// variables overlap, or run past the module's variables, is a fault of the program's own making.
#pragma once

#include <string>

#include "framework/module/module_definition.h"

namespace framework::module {

// Throws a machine fault naming `module` and the variables when two of them overlap, when one runs past the
// variables or has no size, or when the `UnitRecord` copy does not fit in them.
void check_variable_layout(const ModuleDefinition& definition, const std::string& module);

} // namespace framework::module
