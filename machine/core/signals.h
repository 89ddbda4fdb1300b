// The control transfers of the system that never return, and the machine's own stop.
//
// They are thrown by value and are not std::exceptions on purpose: nothing that catches std::exception (an error
// report, a library boundary) may swallow a jump or a reset by accident.
#pragma once

#include <stdexcept>
#include <string>

#include "machine/core/code_address.h"

namespace machine {

// "Reset the stack and continue at X": caught by the trampoline of the program that owns X.
struct Jump {
    CodeAddress target;
};

// The processor was reset (keyboard controller pulse, triple fault): the BIOS start honours the CMOS shutdown code.
struct CpuReset {};
// A warm start through the reset vector: the BIOS start and the boot run again, RAM is kept.
struct Restart {};
// The power was cut and comes back: RAM is lost, disks, CMOS and setup items are kept.
struct PowerCycle {};

// A fault of the simulation itself (a call through an address nothing is mapped at): the run stops with this text.
class MachineFault : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace machine
