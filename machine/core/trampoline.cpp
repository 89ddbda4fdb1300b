#include "machine/core/trampoline.h"

#include "machine/core/machine.h"
#include "machine/core/signals.h"

namespace machine {

void Trampoline::run(CodeAddress entry, Registers& regs)
{
    CodeAddress next = entry;
    std::string caller = "start";
    for (;;) {
        try {
            machine_.call(next, regs, caller);
            return;
        } catch (const Jump& j) {
            const NativeCode::Entry* target = machine_.code().find(j.target);
            if (!target) throw MachineFault("jump to " + j.target.text() + " where no code is (from " +
                                            next.text() + ")");
            if (owner_ != kAnyOwner && target->owner != owner_) throw;
            caller = "a jump from " + next.text();
            next = j.target;
            regs.ss = stack_segment_;
            regs.sp = stack_top_;
        }
    }
}

} // namespace machine
