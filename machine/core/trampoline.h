// The "stack reset": runs a program's code and catches every `Jump` into that program, continuing at the
// jump's target with the stack pointer back at the program's stack top. Jumps into other code pass through to
// the trampoline that owns it (a child program's error jumping into its parent's menu unwinds the child). A
// processor reset that the shutdown code resumes at an address is caught the same way, as a jump there.
#pragma once

#include "machine/core/code_address.h"
#include "machine/core/native_code.h"
#include "machine/core/registers.h"
#include "machine/core/signals.h"

namespace machine {

class Core;

class Trampoline {
public:
    // Catches jumps into any code at all: the machine runner's own, below every program.
    static constexpr CodeOwner kAnyOwner = -1;

    Trampoline(Core& core, CodeOwner owner, std::uint16_t stack_segment, std::uint16_t stack_top)
        : core_(core), owner_(owner), stack_segment_(stack_segment), stack_top_(stack_top)
    {
    }

    // Calls `entry` and returns when the code at the end of the chain of jumps returns.
    void run(CodeAddress entry, Registers& regs);

private:
    Core& core_;
    CodeOwner owner_;
    std::uint16_t stack_segment_;
    std::uint16_t stack_top_;
};

// Continue at `target` and never come back.
[[noreturn]] inline void jump_to(CodeAddress target)
{
    throw Jump{target};
}

} // namespace machine
