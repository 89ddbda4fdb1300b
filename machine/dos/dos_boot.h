// The boot of a powered-on machine: the firmware's start, the DOS load, then the start command from drive A.
// When the start command's program ends, the boot ends with its exit code. Each boot (power-on, a restart, a
// reset that the shutdown code does not resume) loads DOS afresh, so the code of the programs of an earlier boot
// is gone from the machine.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace machine {
class Machine;
class ProgramRegistry;
struct ProgramInfo;
struct Profile;
} // namespace machine

namespace machine::dos {

class Dos;

struct DosBootSetup {
    // Runs after each DOS load, before the start command: where drives C and D get their devices
    // (`Dos::attach_drive` with a hard disk's DOS partition).
    std::function<void(Dos&)> attach_drives{};
};

// The command the machine starts: the profile's [start] command, or the program's file on drive A with its tail
// ("A:\HURVEL.EXE 2").
std::string start_command(const Profile& profile, const ProgramInfo& program, std::string_view tail);

// One boot, to the start command's end: its exit code.
int boot_dos(Machine& machine, const ProgramRegistry& programs, std::string_view command,
             const DosBootSetup& setup = {});

} // namespace machine::dos
