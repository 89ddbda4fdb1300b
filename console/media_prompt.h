// The terminal's diskette key (Ctrl+@, which most terminals send for Ctrl+Space or Ctrl+2): on one row of the
// terminal it asks for the drive, A or B, then for the image file that goes in (Enter alone takes the diskette
// out), and swaps it (media_change.h). Esc at either question goes back. The program stands still meanwhile,
// as it does while the host has its turn.
#pragma once

#include <string>

namespace machine {
class Machine;
}

namespace console {

// Asks on terminal row `row` (curses is up); `leaving` says when the host must stop asking. The line that tells
// what was done, or empty when nothing was (the operator went back, or a refusal he has seen on the row).
std::string ask_media_change(machine::Machine& m, int row, bool (*leaving)());

} // namespace console
