// From the program's entry to its menus: the start-up steps in their order, the dispatch by mode that Ctrl+C
// also comes back to, and the exit to MS-DOS.
#pragma once

#include <cstdint>

#include "machine/core/registers.h"

namespace olderframework {
class OldProgram;
}

namespace olderframework::startup {

void program_entry(OldProgram& p, machine::Registers& entry);
// Unit mode: the heat run, PCB mode: the PCB run, again and again; CE and user mode: the DIAGNOSTICS MENU, then
// the exit.
[[noreturn]] void dispatch(OldProgram& p);
[[noreturn]] void exit_program(OldProgram& p, std::uint8_t code = 0);

// The mode's own values made the ones in force (outside CE mode its loop, stop, tracks, list and pass limit;
// in every mode its list into ITEM-LST and the TestRecord's loop, stop and pass limit).
void select_mode_values(OldProgram& p);

// Parts of the start-up that tests also take: the service vectors, and the memory blocks with the work segment.
void take_services(OldProgram& p);
void place_work_segment(OldProgram& p);
// The largest free block allocated again as the load block, the work segment from it (after each load).
void allocate_load_block(OldProgram& p);

} // namespace olderframework::startup
