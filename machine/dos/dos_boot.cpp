#include "machine/dos/dos_boot.h"

#include "machine/core/machine.h"
#include "machine/core/program_registry.h"
#include "machine/dos/dos.h"
#include "machine/dos/dos_kernel.h"

namespace machine::dos {

std::string start_command(const Profile& profile, const ProgramInfo& program, std::string_view tail)
{
    if (!profile.start.command.empty()) return profile.start.command;
    std::string command = "A:\\" + program.file();
    if (!tail.empty()) command += " " + std::string(tail);
    return command;
}

int boot_dos(Machine& machine, const ProgramRegistry& programs, std::string_view command, const DosBootSetup& setup)
{
    machine.post();
    Dos dos(machine, programs);
    dos.load();
    if (setup.attach_drives) setup.attach_drives(dos);
    DosKernel& kernel = dos.kernel();
    if (!kernel.drives().exists(0) && kernel.drives().exists(2)) kernel.set_current_drive(2);
    return dos.run_command(command);
}

} // namespace machine::dos
