#include "machine/dos/dos_boot.h"

#include "machine/dos/program_registry.h"
#include "machine/profile/profile.h"

namespace machine::dos {

std::string start_command(const Profile& profile, const ProgramInfo& program, std::string_view tail)
{
    if (!profile.start.command.empty()) return profile.start.command;
    std::string command = "A:\\" + program.file();
    if (!tail.empty()) command += " " + std::string(tail);
    return command;
}

} // namespace machine::dos
