// The slots of the wrap test as the steps share them: which slots a run tests, a slot's power-on and its I/O
// window, what a failure leaves and how a step reports one, and a slot's end.
#pragma once

#include <cstdint>

#include "groups/expansion/expansion_state.h"

namespace groups::expansion {

// Slot, both-slots flag and the slot answer of the run.
void choose_slots(State& s);
// The slot's power-on (the registers saved first when `save`), its I/O window over the wrap card and the break
// check inhibited; a card that is not there fails it with CDh.
void start_slot(State& s, bool save);
// A step begins: RETRY its own start, CONTINUE the next, its number on the status line.
void begin_step(State& s, std::uint8_t step, std::size_t own, std::size_t next);
// A step fails with `status`: the socket powered down, the step's resume points kept and replaced by the two
// that power it on again, the break check allowed again, the error stub.
[[noreturn]] void fail_step(State& s, std::uint8_t status, std::uint8_t write_data, std::uint8_t read_data);
// The slot's own end as the form has it; the slot is no longer due to be put back.
void end_slot(State& s, std::uint8_t slot);
// Every slot's end, the break check allowed again, the normal end.
[[noreturn]] void end_test(State& s);

} // namespace groups::expansion
