// The MS-DOS layer of the machine: what the boot loads after the firmware's start, and what programs reach
// through INT 20H-2FH.
//
// INT 21H serves (AH): 00h end; 01h-0Ch character I/O; 0Dh disk reset; 0Eh/19h current drive; 0Fh-12h, 27h FCB
// files; 1Ah/2Fh transfer area; 25h/35h vectors; 26h new PSP; 29h parse a file name into an FCB; 2Ah-2Dh date
// and time (the real-time clock, through INT 1AH); 2Eh/54h verify; 30h version; 31h keep resident; 33h Ctrl+C
// check; 36h free space; 37h switch character; 38h country; 39h-3Bh, 47h directories; 3Ch-46h handles; 48h-4Ah
// memory; 4B00h EXEC; 4Ch end; 4Dh exit code; 4Eh/4Fh find; 50h/51h/62h PSP; 56h rename; 57h file time; 58h
// allocation strategy; 59h extended error; 5Bh create new. Others answer AX = 0001h with the carry set.
// INT 20H ends the program, 22H-24H are the PSP's exits (DOS's own Ctrl+C handler ends the program, its critical-
// error handler answers "fail"), 25H/26H read and write sectors, 27H keeps a program resident, 28H and 2AH-2FH
// return at once, 29H writes a character; INT 1BH (Ctrl+Break) is taken over to mark a break for the next check.
//
// The version (30h) and the country (38h) come from the profile's [dos] section.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "machine/core/code_address.h"
#include "machine/core/registers.h"
#include "machine/dos/block_device.h"

namespace machine {
class Core;
class ProgramRegistry;
struct Profile;
} // namespace machine

namespace machine::dos {

class DosKernel;
class DosConsole;
class FileTable;
class DirectoryCalls;
class ProcessControl;
class FcbServices;

class Dos {
public:
    // `profile` (its floppy drives and [dos] section) and `programs` must outlive the layer.
    Dos(Core& core, const Profile& profile, const ProgramRegistry& programs);
    ~Dos();
    Dos(const Dos&) = delete;
    Dos& operator=(const Dos&) = delete;

    // The load at boot: the kernel's data, the vectors, the drives, the arena from the first free paragraph to
    // the top of base memory, and the command interpreter's process.
    void load();
    // `device` is drive `letter` ('C', 'D': a hard disk's DOS partition) from now on; it must outlive the layer.
    void attach_drive(char letter, BlockDevice& device);

    // Runs a command line as the command interpreter would ("A:\HURVEL.EXE 2", or "HURVEL 2" on the current
    // drive, trying .COM then .EXE): the program's exit code; when it cannot start, the interpreter's message on
    // the screen ("Bad command or file name") and kCommandFailed.
    static constexpr int kCommandFailed = 2;
    int run_command(std::string_view command);
    // What the interpreter said when the last command could not start ("General failure reading drive A"),
    // empty when it started.
    const std::string& start_failure() const { return start_failure_; }

    DosKernel& kernel() { return *kernel_; }
    // Whether a jump to `at` is the end of the command interpreter's own program: the return point of its EXEC.
    bool ends_start_command(CodeAddress at) const;

private:
    void install_vectors();
    void int21(Registers& r);
    void dispatch(Registers& r);
    void absolute_disk(Registers& r, bool write);

    // The calls that need no part of their own.
    void select_drive(Registers& r);
    void get_date(Registers& r);
    void set_date(Registers& r);
    void get_time(Registers& r);
    void set_time(Registers& r);
    void version(Registers& r);
    void break_check(Registers& r);
    void country(Registers& r);
    void parse_name(Registers& r);
    void extended_error(Registers& r);

    Core& core_;
    std::unique_ptr<DosKernel> kernel_;
    std::unique_ptr<DosConsole> console_;
    std::unique_ptr<FileTable> files_;
    std::unique_ptr<DirectoryCalls> directories_;
    std::unique_ptr<ProcessControl> processes_;
    std::unique_ptr<FcbServices> fcbs_;
    std::string start_failure_;
};

} // namespace machine::dos
