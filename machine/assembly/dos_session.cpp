#include "machine/assembly/dos_session.h"

#include "machine/assembly/machine.h"
#include "machine/core/signals.h"
#include "machine/dos/dos.h"
#include "machine/dos/dos_kernel.h"
#include "machine/dos/pc_card_drive.h"

namespace machine::dos {

DosSession::DosSession(const ProgramRegistry& programs, std::string command, DosBootSetup setup)
    : programs_(programs), command_(std::move(command)), setup_(std::move(setup))
{
}

DosSession::~DosSession() = default;

void DosSession::load(Machine& m)
{
    // The code of the programs of the boots before: it went with the memory DOS is loaded into again.
    const CodeOwner mark = m.code().new_owner();
    for (CodeOwner o = first_unused_owner_; o < mark; ++o) m.code().unmap_owner(o);
    first_unused_owner_ = mark;

    m.post();
    dos_ = std::make_unique<Dos>(m, m.profile(), programs_);
    dos_->load();
    if (setup_.attach_drives) setup_.attach_drives(*dos_);
    // The card's driver finds the hard disk card after the hard disks, as the last line of the machine's setup.
    if (!pc_card_drive_) pc_card_drive_ = std::make_unique<PcCardDrive>(m.pc_card());
    pc_card_drive_->attach(*dos_);
    DosKernel& kernel = dos_->kernel();
    if (!kernel.drives().exists(0) && kernel.drives().exists(2)) kernel.set_current_drive(2);
}

int DosSession::boot(Machine& m)
{
    for (;;) {
        load(m);
        std::optional<CodeAddress> at;
        try {
            const int code = dos_->run_command(command_);
            if (!dos_->start_failure().empty() && setup_.start_failed) setup_.start_failed(dos_->start_failure());
            return code;
        } catch (const CpuReset&) {
            at = m.resume_after_reset();
        } catch (const Jump& j) {
            at = j.target; // code no program of this boot owns
        }
        if (at) {
            if (const std::optional<int> code = resume(m, *at)) return *code;
        }
    }
}

std::optional<int> DosSession::resume(Machine& m, CodeAddress at)
{
    // The programs' own trampolines went with the reset: every jump comes back here and goes on where it leads.
    CodeAddress next = at;
    std::string caller = "the resume after a reset";
    for (;;) {
        try {
            if (dos_->ends_start_command(next)) return dos_->kernel().vars().word(kernel::kExitCode) & 0xFF;
            Registers regs;
            m.call(next, regs, caller);
            return 0; // the code returned: nothing is left to run
        } catch (const CpuReset&) {
            const std::optional<CodeAddress> again = m.resume_after_reset();
            if (!again) return std::nullopt;
            next = *again;
        } catch (const Jump& j) {
            caller = "a jump from " + next.text();
            next = j.target;
        }
    }
}

} // namespace machine::dos
