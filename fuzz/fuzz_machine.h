// A small machine that boots DOS from a floppy and runs one command line, as the launcher's headless run does
// (firmware start, DOS load, the command, its program to its end): for the targets of what a started program
// takes from outside. The floppy holds the probe program, PROBE.EXE, which records the command tail and the two
// FCBs DOS made for it, and may hold one more file.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace fuzz {

struct ProbeRun {
    bool probe_ran = false;
    std::string tail;                  // PSP:80h as the probe read it
    std::vector<std::uint8_t> fcb1, fcb2; // PSP:5Ch and PSP:6Ch, 16 bytes each
    int exit_code = 0;
    std::string fault; // the machine fault that ended the run, if any
};

// `extra` (when given) is put on the floppy as `extra_name` before the boot.
ProbeRun run_command_on_machine(const std::string& command, const std::string& extra_name = {},
                                std::span<const std::uint8_t> extra = {});

} // namespace fuzz
