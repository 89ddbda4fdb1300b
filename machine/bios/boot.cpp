#include "machine/bios/boot.h"

#include "machine/bios/bios.h"
#include "machine/core/machine.h"
#include "machine/core/signals.h"
#include "machine/core/trampoline.h"

namespace machine {

Runner::Boot firmware_boot(const ProgramRegistry& programs, std::string start_command, dos::DosBootSetup setup)
{
    // Owners of program code from the boots before this one: their programs went with the memory DOS reloads.
    CodeOwner first_unused = kFirmware + 1;
    return [&programs, command = std::move(start_command), setup = std::move(setup),
            first_unused](Machine& m) mutable {
        const CodeOwner mark = m.code().new_owner();
        for (CodeOwner o = first_unused; o < mark; ++o) m.code().unmap_owner(o);
        first_unused = mark;
        try {
            return dos::boot_dos(m, programs, command, setup);
        } catch (const Jump& j) {
            // A jump that no program of this boot owns goes on where it leads, as the processor would (the reset
            // vector starts the machine again); when that code returns, the run is over.
            Registers regs;
            Trampoline(m, Trampoline::kAnyOwner, 0, 0).run(j.target, regs);
            return 0;
        }
    };
}

Runner::Boot firmware_only_boot(std::function<int(Machine&)> program)
{
    return [program = std::move(program)](Machine& m) {
        m.post();
        return program(m);
    };
}

Runner::ResetHandler firmware_reset()
{
    return [](Machine& m) { return m.bios().after_cpu_reset(); };
}

} // namespace machine
