// DISPLAY TEST, test group 4 (item codes 41h-4Fh, log name "CRT"): the video subsystem. The video memory in its
// planar, text and banked organisations is written and compared, and fixed screens in every text and graphics
// mode are drawn for the operator to judge; the palette and latch checks compare too. The group has no
// `UnitRecord` bytes and no error table: its only error status is FFh, "DATA COMPARE ERROR".
//
// The handler reads the video memory's size from the display controller's extended register 04h and jumps
// through the sub-test table; every sub-test ends in the normal-end stub, after which the framework draws the test
// screen again.
#pragma once

#include "framework/module/module_definition.h"
#include "groups/display/display_form.h"

namespace groups::display {

framework::module::ModuleDefinition display_module(const DisplayForm& form);

} // namespace groups::display
