// The routines the MEMORY TEST's sub-tests share: the latch handling of port 61h, the parity check after a
// block, the status report of a memory address and the group's normal end.
#pragma once

#include <cstdint>

#include "groups/memory/memory_state.h"

namespace groups::memory {

// A memory address and the words expected and found there.
struct Found {
    std::uint16_t segment = 0;
    std::uint16_t offset = 0;
    std::uint16_t expected = 0;
    std::uint16_t read = 0;
};

// Port 61h as read, written again with bits 4 and 5 set and then cleared (interrupts off unless the form
// pulses with them on); the value read is kept in `saved_port61`.
void pulse_parity_latch_reset(State& s);
// Port 61h bits 2 and 3 set and cleared: the parity and channel-check latches are reset.
void reset_latches(Module& m);
// With the record's parity switch 'y', a set parity (bit 7) or channel-check (bit 6) latch is reported as
// error 01 with the values of the last comparison; otherwise it returns.
void check_parity_error_latch(State& s, const Found& last);

// The report fields of an address: the low bytes of the words, or for an error whose low bytes agree the high
// bytes and the next offset, so that the failing byte of the word is shown; the segment's low byte is the unit
// and its high byte the address byte above the offset.
framework::module::Report memory_status(std::uint8_t status, const Found& at);
void report_progress(State& s, std::uint16_t segment, std::uint16_t offset);
// The segment is kept for the resume points, then the error stub.
[[noreturn]] void report_error(State& s, std::uint8_t status, const Found& at);

// The maker's system register `index` (index port E4h, data port E5h).
std::uint8_t read_system_register(machine::Machine& m, std::uint8_t index);

// The group's normal end: the latches reset and the non-maskable interrupt unmasked again, then the normal-end
// stub. Every sub-test ends here.
[[noreturn]] void end_group(Module& m);

} // namespace groups::memory
