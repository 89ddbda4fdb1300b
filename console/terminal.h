// The interactive host: the program's text screen drawn in this terminal (curses), the operator's keys pressed
// on the simulated keyboard, virtual time paced to the wall clock while the program waits for a key.
//
// A busy program runs flat out in slices of about a screen refresh; only a program waiting for a key lives in
// real time (its clock and its timers run as the wall clock does). Every key reaches the keyboard at once,
// as on the real machine, so Ctrl+Break stops a running test. See terminal_keys.h for the stand-in keys.
#pragma once

#include <filesystem>

#include "machine/core/runner.h"

namespace console {

// True when standard input and output are a terminal the host can draw in.
bool terminal_available();

enum class TerminalEnd { ProgramEnded, Quit };

struct TerminalOptions {
    std::filesystem::path picture_folder; // where Ctrl+_ saves graphics screens
};

// Runs the program until it ends or the operator leaves; the terminal is restored on every way out.
TerminalEnd run_in_terminal(machine::Machine& m, machine::Runner& runner, const TerminalOptions& options);

} // namespace console
