// What the machine's boot into DOS is told: the command it starts, and the drives it attaches after each DOS load
// (the boot itself is the machine's: machine/assembly/dos_session.h).
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace machine {
struct ProgramInfo;
struct Profile;
} // namespace machine

namespace machine::dos {

class Dos;

struct DosBootSetup {
    // Runs after each DOS load, before the start command: where drives C and D get their devices
    // (`Dos::attach_drive` with a hard disk's DOS partition).
    std::function<void(Dos&)> attach_drives{};
    // Told what the command interpreter said when the start command could not start its program ("Bad command
    // or file name"), so the host can say it too.
    std::function<void(const std::string&)> start_failed{};
};

// The command the machine starts: the profile's [start] command, or the program's file on drive A with its tail
// ("A:\HURVEL.EXE 2").
std::string start_command(const Profile& profile, const ProgramInfo& program, std::string_view tail);

} // namespace machine::dos
