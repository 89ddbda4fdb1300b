// The MEMORY TEST's sub-tests and their resume points, each entered by a jump and never returning.
#pragma once

#include "groups/memory/memory_state.h"

namespace groups::memory {

// Constant data and refresh (one body, told apart by the sub-test's kind).
[[noreturn]] void constant_data(State& s);
[[noreturn]] void block_next(State& s);
[[noreturn]] void block_retry(State& s);

// The address pattern.
[[noreturn]] void address_pattern(State& s);
[[noreturn]] void segment_next(State& s);
[[noreturn]] void segment_retry(State& s);

// Protected mode and memory module (one body, told apart by the sub-test's kind).
[[noreturn]] void protected_mode(State& s);
// The real-mode side of a window's processor reset.
[[noreturn]] void pm_resume(State& s);
// A processor exception in a window: what the block held is put back, the exception recorded, the processor
// reset as after a window.
[[noreturn]] void pm_exception(State& s, std::uint8_t vector);

[[noreturn]] void cache_memory(State& s);

[[noreturn]] void upper_memory_write(State& s);

} // namespace groups::memory
