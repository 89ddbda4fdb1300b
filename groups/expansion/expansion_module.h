// EXPANSION TEST, test group 11 (item codes B1h-BFh, log name "EXP"): the PC Card sockets with the wrap card the
// operator plugs in (its I/O registers at 230h-233h, its memory in the window at D0000h-DFFFFh), and in the
// forms that have it the hard disk card's file D:\PCMCIAHD.DAT.
//
// Sub-tests: 01 PCMCIA wrap around (in the two-controller form 01 the first controller and 02 the second); 03
// the hard disk file test where the form has it (no menu line). Any other number ends normally at once; the init
// sets both resume addresses to the normal end. While a slot's steps reprogram the controller the break check is
// inhibited, and what they change is put back on every way out.
#pragma once

#include "framework/module/module_definition.h"
#include "groups/expansion/expansion_form.h"

namespace groups::expansion {

framework::module::ModuleDefinition expansion_module(const ExpansionForm& form);

} // namespace groups::expansion
