// The protected-mode sub-tests' tables: the global descriptor table in the module, in the layout INT 15H AH=89h
// expects with the module's own entries behind it, and the interrupt descriptor table built before each switch
// at the start of the 64 KB bank above the work segment. The following bank is the save area of a window.
//
//   selector  use                               base                         limit   access
//   08h       the table itself (its data alias) the table                    0058h   93h
//   10h       interrupt descriptor table        the bank above the work segment 0800h 93h
//   18h       program data                      the program's segment        FFFFh   93h
//   20h       test window                       the block in test x 10000h   FFFFh   93h
//   28h       stack                             the program's segment        0200h   93h
//   30h       program code                      the program's segment        FFFFh   9Bh
//   38h       filled by the BIOS (its code)
//   40h, 48h  monochrome, colour text screen    B0000h, B8000h               1000h, 4000h  93h
//   50h       save area                         the second bank above the work segment  FFFFh 93h
#pragma once

#include <cstdint>

#include "groups/memory/memory_state.h"

namespace groups::memory {

namespace sel {
inline constexpr std::uint16_t kTable = 0x08, kIdt = 0x10, kData = 0x18, kWindow = 0x20, kStack = 0x28,
                               kCode = 0x30, kMono = 0x40, kColour = 0x48, kSave = 0x50;
} // namespace sel

// Where the tables and areas lie, as linear addresses.
struct PmPlaces {
    std::uint32_t program; // the program's segment x 16
    std::uint32_t table;   // the descriptor table in the module
    std::uint32_t idt;
    std::uint32_t save;
};
PmPlaces pm_places(State& s);

// The table's limits and access bytes, bases left 0 (the init lays it).
void lay_descriptor_table(State& s);
// Before each switch: the run-time bases of the table, and the interrupt table with gates 00h-1Fh leading to
// the module's exception handlers through the code selector, the others to a handler that only returns.
void prepare_switch(State& s);
// In protected mode, through the table's data alias: the window descriptor at 64 KB block `block`, with the
// limit and access the table was laid with.
void set_window(State& s, std::uint16_t block);

} // namespace groups::memory
