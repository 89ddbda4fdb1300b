// Faults a profile injects into an otherwise healthy machine.
//
// Each kind is a small struct named after what breaks, and the device it concerns picks its own kind out of the
// profile's list when it is built. In a profile file a fault is one [[fault]] table whose `kind` names the struct.
// A new kind is a struct here, an alternative of Fault, and a row of the kind table in fault.cpp.
#pragma once

#include <cstdint>
#include <variant>

namespace machine {

class ProfileReader;

// kind = "memory.stuck_bit": one bit of physical memory reads back `value` whatever is written to it.
struct StuckBitFault {
    std::uint32_t address = 0; // physical byte address
    std::uint8_t bit = 0;      // 0..7
    std::uint8_t value = 0;    // the level the bit is stuck at, 0 or 1
    friend bool operator==(const StuckBitFault&, const StuckBitFault&) = default;
};

using Fault = std::variant<StuckBitFault>;

// Reads one [[fault]] table. Every key of a kind is required: a fault half described would test nothing.
Fault read_fault(ProfileReader& table);

} // namespace machine
