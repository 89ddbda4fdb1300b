/*
 * Wraps the ways of starting a machine, and of resuming it after a processor reset, as callables
 * for the runner.
 */
#include "machine/assembly/boot.h"

#include <memory>

#include "machine/assembly/dos_session.h"
#include "machine/assembly/machine.h"
#include "machine/bios/bios.h"

namespace machine {

Runner::Boot firmware_boot(const ProgramRegistry& programs, std::string start_command, dos::DosBootSetup setup)
{
    // Copies of the callable share this one session, so its code-owner mark and card drive last
    // from boot to boot.
    auto session = std::make_shared<dos::DosSession>(programs, std::move(start_command), std::move(setup));
    return [session](Machine& m) { return session->boot(m); };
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
