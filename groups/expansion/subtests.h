// The EXPANSION TEST's sub-tests and their resume points, each entered by a jump and never returning.
#pragma once

#include "groups/expansion/expansion_state.h"

namespace groups::expansion {

// The wrap card in the chosen slots: power-on, then the five steps of each slot.
[[noreturn]] void wrap_around(State& s);
[[noreturn]] void power_on_again(State& s);
[[noreturn]] void address_lines(State& s);
[[noreturn]] void card_enable_lines(State& s);
[[noreturn]] void data_lines(State& s);
[[noreturn]] void speaker_line(State& s);
[[noreturn]] void wait_line(State& s);
[[noreturn]] void busy_lines(State& s);
[[noreturn]] void slot_done(State& s);
// After a failure the slot is powered on again (nothing saved again), then on at the step's CONTINUE or RETRY.
[[noreturn]] void resume_after_failure(State& s, bool retry);
// What the slots' tests changed, put back on a way out that is not the sub-test's own end.
void put_slots_back(State& s);

// The hard disk card's file: written at its start, read back and compared.
[[noreturn]] void card_file(State& s);
[[noreturn]] void write_card_file(State& s);
[[noreturn]] void after_write(State& s);
[[noreturn]] void read_card_file(State& s);
[[noreturn]] void after_read(State& s);

} // namespace groups::expansion
