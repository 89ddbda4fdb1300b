// ASYNC TEST, test group 7 (item codes 71h-7Fh, log name "RSC"): the serial channels through the BIOS serial
// service and, for the interrupt test, the UARTs and the interrupt controller directly, with the rate of the
// RS232C `UnitRecord`.
//
// Sub-tests of the reference form: 01 wrap around on the chosen channel (the wrap plug), 02 channel 1 to
// channel 2 and back (the board-to-board cable), 03 and 04 point to point with a second machine (its two sides),
// 05 the interrupt test of every channel; other forms number them otherwise and add the card modem's tests.
#pragma once

#include "framework/module/module_definition.h"
#include "groups/async/async_form.h"

namespace groups::async {

framework::module::ModuleDefinition async_module(const AsyncForm& form);

} // namespace groups::async
