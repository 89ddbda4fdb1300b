// What the parts of the DOS layer share: the machine, the registered programs, the kernel's variables in low
// memory (current PSP, transfer address, current drive, ...: bytes, so a program or a memory test sees them),
// the memory arena, the drives, and the DOS calls in progress.
//
// A DOS call runs inside a `Call`. When a critical error's handler does not come back (it jumps into its
// program, as the suite's handlers do) the jump is held: the transfer fails, the file system lets go of what it
// held, and the jump goes on when the call returns, so nothing is left half done. The same holds for the answer
// "abort", which ends the program once the call is back out of the file system.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <string>

#include "machine/core/code_address.h"
#include "machine/core/memory.h"
#include "machine/core/native_code.h"
#include "machine/core/registers.h"
#include "machine/dos/dos_disk.h"
#include "machine/dos/dos_drives.h"
#include "machine/dos/dos_layout.h"
#include "machine/dos/dos_memory.h"
#include "machine/dos/fat_types.h"

namespace machine {
class Core;
class ProgramRegistry;
struct Profile;
} // namespace machine

namespace machine::dos {

class DosKernel {
public:
    DosKernel(Core& core, const Profile& profile, const ProgramRegistry& programs);

    Core& core() { return core_; }
    const Profile& profile() const { return profile_; }
    const ProgramRegistry& programs() const { return programs_; }
    MemoryArena& arena() { return arena_; }
    DosDrives& drives() { return drives_; }

    RecordView vars();
    std::uint16_t current_psp();
    void set_current_psp(std::uint16_t psp);
    CodeAddress dta();
    void set_dta(CodeAddress at);
    std::uint8_t current_drive();
    void set_current_drive(std::uint8_t drive);

    // A call's result as DOS gives it: carry clear, or carry set with the error code in AX.
    static void succeed(Registers& r) { r.set_cf(false); }
    void fail(Registers& r, std::uint16_t code);

    class Call {
    public:
        explicit Call(DosKernel& kernel);
        ~Call();
        Call(const Call&) = delete;
        Call& operator=(const Call&) = delete;
        // Carries out what a handler left: ends the program after "abort", continues a held jump.
        void finish();

    private:
        friend class DosKernel;
        DosKernel& kernel_;
        Call* outer_;
        std::exception_ptr held_;
        bool abort_ = false;
    };

    // INT 24H for a failed transfer, and what to do. A handler that does not come back gets "fail" here and its
    // jump waits for the call's end; a second error in the same call fails at once.
    CriticalAnswer critical_error(const CriticalError& error);
    // "^C" on the screen, then INT 23H with the caller's registers. Returns when the handler wants the call done
    // again; a handler that sets the carry ends the program; one that jumps away never comes back here.
    void ctrl_c(const Registers& entry);

    // Set by the process part: ends the current program (never returns).
    std::function<void(std::uint8_t code, std::uint8_t how)> end_program;
    // Set by the process part: `bytes` of a file were just read to segment:offset (a loader's image).
    std::function<void(std::uint16_t segment, std::uint16_t offset, std::uint32_t bytes)> loaded;

    // Code of the DOS layer at a fresh address of its code segment; `reset_code` starts the segment over (each
    // load places the same entries in the same order, so their addresses never change).
    CodeAddress place_code(std::string name, NativeFn fn);
    void reset_code() { next_code_ = kCodeStart; }

    // The real-time clock's date and time, for time stamps.
    DosStamp now();
    // One character on the screen, by the BIOS's teletype output on the active page.
    void put_char(std::uint8_t c);

private:
    Core& core_;
    const Profile& profile_;
    const ProgramRegistry& programs_;
    MemoryArena arena_;
    DosDrives drives_;
    Call* call_ = nullptr;
    std::uint16_t next_code_ = kCodeStart;
};

} // namespace machine::dos
