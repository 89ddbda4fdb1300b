// The preparations of the maker's setup items before a factory run: a few items brought to fixed values through
// the BIOS extension's setup-item calls (INT 15H AX=44F1h open, 44F2h close, 44F3h read item BX into CX, 44F4h
// write CX into item BX, 44F5h before the writes when item 0105h is not yet 1). The routines keep no copy of any
// value and test no call's outcome: a call that fails is passed over and the next one is made.
#pragma once

#include <cstdint>

namespace machine {
class Machine;
}

namespace factory {

// Item 0105h brought to 1: read first, and only when it is not 1 the 44F5h call and the write.
void prepare_setup_for_line_run_0105_only(machine::Machine& m);

// What the preparation asked for by CMOS register 3Eh writes.
enum class CmosPreparation {
    Items0101And0105, // item 0101h := 0, item 0105h := 1
    AlsoItem0102,     // and item 0102h := 0021h
};

// When any of bits 0-2 of CMOS register 3Eh is set, the items are written without being read first; otherwise no
// setup call at all. Interrupts are off from the register's selection to the return.
void prepare_setup_for_line_run_by_cmos(machine::Machine& m,
                                        CmosPreparation form = CmosPreparation::Items0101And0105);

// Item 011Fh := 0 whatever item 0105h holds; then, when 0105h is not 1, 44F5h, 0101h := 0 and 0105h := 1.
void prepare_setup_for_line_run_clear_011f(machine::Machine& m);

// Before a line run of generation 4: item 0105h read; unless it reads 1, 44F5h, 0101h := 0, 0105h := 1 and, in
// the second form, 0102h := 1.
enum class LineRunItems { Canonical, AlsoItem0102 };
void prepare_setup_for_line_run(machine::Machine& m, LineRunItems form = LineRunItems::Canonical);
// No read: 44F5h, then 0100h := 1, 0101h := 0, 0102h := 1, 0104h := 0, 0105h := 1, 0106h := 1, 0110h := 1,
// 0115h := 0, 0122h := 0.
void prepare_setup_for_line_run_full(machine::Machine& m);
// After a long run: 44F5h alone.
void restore_setup_after_long_run(machine::Machine& m);
// After a PCB run without a board number, and on entering the line-test mode where a program does: 0100h := 1.
void set_setup_after_pcb_run(machine::Machine& m);

} // namespace factory
