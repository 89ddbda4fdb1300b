// CHECK, the host's own check program: a small program that draws through INT 10H, reads keys through INT 16H
// and waits timer ticks through INT 1AH the way the suite's programs do. The headless tests and the terminal
// test under tmux run it through the real launcher with a registry of their own; it is not one of the suite's
// programs and `pcdiag` does not list it.
//
// Screen: row 0 the title box, row 2 the key help, row 4 what the last key did, row 5 "KEY xxxx" with the last
// key word. Keys: 1 waits five seconds of ticks and shows "DONE 91 TICKS"; Enter counts ("COUNT n"); 4 sets
// the 40-column mode and shows "WIDE" until the next key; Esc ends with exit code 6.
#pragma once

#include "machine/dos/program_registry.h"

namespace app {

inline constexpr int kCheckExitCode = 6;

machine::ProgramRegistry check_programs();

} // namespace app
