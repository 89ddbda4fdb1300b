// The text screen as the host shows and dumps it: the page the program displays, in UTF-8.
#pragma once

#include <string>
#include <string_view>

#include "machine/devices/text_screen.h"

namespace machine {
class Machine;
}

namespace console {

// The text page the display shows now (it follows the video mode: 40 or 80 columns, the active page).
machine::TextScreen shown_screen(machine::Machine& m);

// One row in UTF-8 with its trailing blanks (bytes 00h, 20h and FFh all draw blank) cut.
std::string screen_row(const machine::TextScreen& screen, int row);

// Every row, trailing blanks cut, each followed by a newline: what --dump-screen and a script's `screen` print.
std::string dump_screen(const machine::TextScreen& screen);

// True when one row shows the CP437 text `cp437` (a text never matches across the end of a row; a 00h byte
// shows as the blank it draws).
bool screen_shows(const machine::TextScreen& screen, std::string_view cp437);

} // namespace console
