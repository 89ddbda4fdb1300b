// The `pcdiag` launcher: parses the command line, builds the program's machine from its default profile and the
// user's overrides, and runs it. Exit codes: the program's own, 2 for a usage or profile error (one line on
// stderr), 3 for a machine fault.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "machine/core/program_registry.h"

namespace app {

inline constexpr int kExitUsage = 2;
inline constexpr int kExitMachineFault = 3;

struct LaunchOptions {
    bool list = false;
    std::string program;
    std::string tail;                          // the DOS command tail, words joined by blanks
    std::optional<std::filesystem::path> machine_file;
    std::filesystem::path work_dir = "pcdiag-work";
    std::map<char, std::filesystem::path> drives; // --drive A=FILE
    std::optional<std::string> keys;           // headless key tokens
    std::optional<std::filesystem::path> script;
    bool dump_screen = false;
    std::optional<std::filesystem::path> printer;
};

// Parses argv into options; on --help or --version prints them and returns the exit code to use, on a bad
// command line prints one line and returns kExitUsage.
struct ParseResult {
    std::optional<LaunchOptions> options;
    int exit_code = 0;
};
ParseResult parse_command_line(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

int launch(const LaunchOptions& options, const machine::ProgramRegistry& programs, std::ostream& out,
           std::ostream& err);

int pcdiag_main(int argc, const char* const* argv, const machine::ProgramRegistry& programs, std::ostream& out,
                std::ostream& err);

} // namespace app
