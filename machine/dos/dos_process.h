// Programs as DOS runs them: the memory calls (48h, 49h, 4Ah, 58h), the PSP and its environment, EXEC
// (4B00h), the ways to end (4Ch, INT 20H, 00h; 31h and INT 27H keep the program resident), the exit code (4Dh),
// and the PSP calls (26h, 50h, 51h, 62h).
//
// EXEC finds the file, takes the program its header names from the registry, gives the child a copy of the
// environment with its own path behind the word 0001h ("A:\HURVEL.EXE"), allocates the largest free block (the
// program shrinks it itself), reads the image from the file, builds the PSP (INT 20H at 0, memory top, the
// INT 22H/23H/24H it started with, the parent, the environment, the handles, both FCBs, the command tail) and
// runs the native program on a trampoline of its own code owner, with the registers DOS gives: DS = ES = PSP,
// CS:IP its entry, SS:SP its stack, AL/AH FFh for an FCB that names no drive. The child's INT 22H address is the
// return point of this EXEC: its end (by 4Ch, INT 20H, or a return from its entry, which reaches INT 20H at PSP:0)
// frees its memory and code, closes its handles, puts INT 22H-24H back and jumps there.
//
// A loader that reads a program image into memory itself (an FCB block read, a handle read) and calls it finds
// the program there: an image-form file read to segment:offset becomes code at that address, run on a trampoline
// of a fresh owner as the process of the PSP 100h bytes below it, made current while it runs.
//
// A jump that leaves a running program some other way (its INT 23H or INT 24H handler jumping into its parent)
// ends that program quietly on the way out, so DOS never keeps a process that no code runs in.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "machine/core/code_address.h"
#include "machine/core/native_code.h"
#include "machine/core/registers.h"

namespace machine {
struct ProgramInfo;
}

namespace machine::dos {

class DosKernel;
class FileTable;

// What EXEC is asked to run.
struct ExecRequest {
    std::string path{};
    std::uint16_t environment = 0;          // 0: a copy of the parent's
    std::vector<std::uint8_t> tail{};       // length byte, text, 0Dh
    std::vector<std::uint8_t> fcb1{}, fcb2{}; // 16 bytes each
};

class ProcessControl {
public:
    static constexpr std::uint16_t kEnvironmentMax = 0x8000;
    static constexpr int kMaxDepth = 16;

    ProcessControl(DosKernel& kernel, FileTable& files);

    // Lays out the code the processes return through and makes the command interpreter's process: its
    // environment ("COMSPEC=A:\COMMAND.COM", "PATH=A:\"), its PSP with the standard handles, current.
    void load();
    std::uint16_t root() const { return root_; }
    // Where the command interpreter's program returns when it ends.
    CodeAddress first_exec_return() const { return exec_returns_.empty() ? CodeAddress{} : exec_returns_.front(); }

    // Runs a program to its end: 0, or the DOS error that kept it from starting.
    std::uint16_t run(const ExecRequest& request);

    void allocate(Registers& r);      // 48h
    void release(Registers& r);       // 49h
    void resize(Registers& r);        // 4Ah
    void strategy(Registers& r);      // 58h
    void exec(Registers& r);          // 4Bh
    void end(Registers& r);           // 4Ch
    void keep_resident(Registers& r); // 31h
    void exit_code(Registers& r);     // 4Dh
    void create_psp(Registers& r);    // 26h
    void set_psp(Registers& r);       // 50h
    void get_psp(Registers& r);       // 51h, 62h

    // Ends the current program: `how` is an exit_type. Never returns.
    [[noreturn]] void end_program(std::uint8_t code, std::uint8_t how);
    // INT 27H: resident with DX bytes.
    [[noreturn]] void keep_bytes_resident(std::uint16_t bytes);
    // A loader read `bytes` of a file to segment:offset: an image of one of our programs becomes code there.
    void loaded(std::uint16_t segment, std::uint16_t offset, std::uint32_t bytes);

private:
    struct Process {
        std::uint16_t psp = 0;
        CodeOwner owner = kFirmware;
        std::uint32_t entry = 0; // the linear address of its code
        bool resident = false;
    };
    // Program code placed by a load: an image a loader read, not yet (or no longer) running.
    struct Code {
        CodeOwner owner = kFirmware;
        std::uint32_t address = 0;
    };
    struct Loaded {
        const ProgramInfo* info = nullptr;
        std::uint16_t image_paragraphs = 0;
        std::string full_path;
        bool form_executable = true;
    };

    std::uint16_t load_file(const ExecRequest& request, Loaded& loaded, std::uint16_t& psp,
                            std::uint16_t& environment);
    std::uint16_t make_environment(std::uint16_t source, const std::string& program_path, std::uint16_t& segment);
    void build_psp(std::uint16_t psp, std::uint16_t parent, std::uint16_t environment, const ExecRequest& request,
                   CodeAddress terminate);
    void start_psp_code(std::uint16_t psp, CodeOwner owner);
    void run_image(const ProgramInfo& info, std::uint32_t entry, CodeOwner owner, Registers& regs);
    // The program's own code, as DOS entered it: the registered main, then a return to PSP:0000.
    NativeFn program_body(const ProgramInfo& info, std::uint16_t psp);
    // What a program's end does but the jump: memory, code, handles and vectors given back, the parent current.
    void clean_up(std::uint16_t psp, bool resident);
    // A process still there on a jump that leaves its code: ended without a word.
    void abandon(std::uint16_t psp);
    bool running(std::uint16_t psp) const;
    bool running_owner(CodeOwner owner) const;
    void unmap_code_in(std::uint16_t segment, std::uint16_t paragraphs);
    bool drive_valid(const std::vector<std::uint8_t>& fcb);

    DosKernel& kernel_;
    FileTable& files_;
    std::uint16_t root_ = 0;
    CodeAddress root_end_{};
    std::vector<CodeAddress> exec_returns_;
    std::vector<CodeAddress> image_bodies_;
    std::vector<Process> processes_;
    std::vector<Code> code_;
    int depth_ = 0;
};

// The command tail DOS stores for `arguments` (" 2" for "HURVEL 2": the blank after the name, then the text).
std::vector<std::uint8_t> command_tail_bytes(std::string_view arguments);
// An FCB (16 bytes) for a command-line word, as AH=29h parses it: drive, name, extension, blank-padded.
std::vector<std::uint8_t> fcb_for_word(std::string_view word);

} // namespace machine::dos
