// The interactive host: the program's text screen drawn in this terminal (curses), the operator's keys pressed
// on the simulated keyboard, virtual time paced to the wall clock while the program waits.
//
// A busy program runs flat out in slices of about a screen refresh; a program that waits for a key or in a timed
// wait of its own (a tick wait, INT 15H AH=86h) lives in real time (pacing.h), so a notice shown for 16 ticks
// stays a second on the screen. Every key reaches the keyboard at once, as on the real machine, so Ctrl+Break
// stops a running test. See terminal_keys.h for the stand-in keys.
#pragma once

#include <filesystem>
#include <string>

#include "machine/assembly/runner.h"

namespace console {

// True when standard input and output are a terminal the host can draw in.
bool terminal_available();
// Why a terminal of this size cannot show the PC's screen (80 columns and 25 rows, whatever the video mode: a
// 40-column mode takes two terminal columns a character), in one line; empty when it can.
std::string terminal_size_problem(int columns, int rows);
// The same for the terminal on standard output.
std::string terminal_size_problem();

enum class TerminalEnd { ProgramEnded, Quit };

struct TerminalOptions {
    std::filesystem::path picture_folder; // where Ctrl+_ saves graphics screens
    bool clock_held = false;              // the machine's clock keeps behind another machine's (pacing.h)
};

// Runs the program until it ends or the operator leaves; the terminal is restored on every way out.
TerminalEnd run_in_terminal(machine::Machine& m, machine::Runner& runner, const TerminalOptions& options);

} // namespace console
