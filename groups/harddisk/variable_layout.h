// The HARD DISK TEST's module variables as the frame checks them when it lays the module.
#pragma once

#include <vector>

#include "framework/module/module_definition.h"

namespace groups::harddisk {

std::vector<framework::module::ModuleVariable> variable_layout();

} // namespace groups::harddisk
