// The `pcdiag` launcher: parses the command line, builds the program's machine from its default profile and the
// user's overrides, and runs it: in this terminal, or headless with a key script (--keys, --script) or just to
// its first wait for a key (--dump-screen). Exit codes: the program's own when it ends (0 when a headless run
// stops at a wait), 1 when a script's `until:` failed, 2 for a usage, profile or script error (one line on
// stderr), 3 for a machine fault, 4 when a headless run stopped at its run limit with the program still busy.
//
// The terminal screen is used only when `out` is the process's standard output and both it and standard input
// are a terminal; otherwise a run without a script goes headless to the program's first wait.
#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "console/script_runner.h"
#include "machine/dos/program_registry.h"

namespace app {

inline constexpr int kExitUntilFailed = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitMachineFault = 3;
inline constexpr int kExitRunLimit = 4;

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
    bool pictures = false; // --pictures: each `screen` in a graphics mode also saves picture-NNN.png
    machine::Nanos run_limit = console::kDefaultRunLimit; // --run-limit: a headless run's longest run to a wait
    std::optional<std::filesystem::path> printer;
    // --serial-listen PORT, --serial-connect PORT: COM1 cabled to another pcdiag on 127.0.0.1:PORT.
    std::optional<std::uint16_t> serial_listen;
    std::optional<std::uint16_t> serial_connect;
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
