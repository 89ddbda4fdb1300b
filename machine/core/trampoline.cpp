#include "machine/core/trampoline.h"

#include "machine/core/core.h"
#include "machine/core/signals.h"

namespace machine {

void Trampoline::run(CodeAddress entry, Registers& regs)
{
    CodeAddress next = entry;
    std::string caller = "start";
    for (;;) {
        try {
            core_.call(next, regs, caller);
            return;
        } catch (const Jump& j) {
            const NativeCode::Entry* target = core_.code().find(j.target);
            if (!target) throw MachineFault("jump to " + j.target.text() + " where no code is (from " +
                                            next.text() + ")");
            if (owner_ != kAnyOwner && target->owner != owner_) throw;
            caller = "a jump from " + next.text();
            next = j.target;
            regs.ss = stack_segment_;
            regs.sp = stack_top_;
        } catch (const CpuReset&) {
            // A reset that the shutdown code resumes in this program's own code goes on here, like a jump with
            // nothing kept but memory and the chips: the program's frames below this one hold no machine state,
            // only what the program is (its image's layout), and must outlive its protected-mode steps.
            const std::optional<CodeAddress> at = core_.resume_after_reset();
            if (!at) throw;
            const NativeCode::Entry* target = core_.code().find(*at);
            if (!target || (owner_ != kAnyOwner && target->owner != owner_)) throw Jump{*at};
            caller = "the resume after a reset";
            next = *at;
            regs = Registers{};
            regs.ss = stack_segment_;
            regs.sp = stack_top_;
        }
    }
}

} // namespace machine
