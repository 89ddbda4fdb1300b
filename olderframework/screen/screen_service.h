// The screen service on INT 51H: every screen text, menu, window and line input of the program, and the same
// functions for its overlays and child programs, which it tells apart by the caller's code segment. A foreign
// caller gets the Ctrl+Break flag in AH instead of having the service act on it.
#pragma once

#include <cstdint>

#include "machine/core/registers.h"

namespace olderframework {
class OldProgram;
}

namespace olderframework::screen {

void map_screen_service(OldProgram& p);
void service_entry(OldProgram& p, machine::Registers& r);

// The functions behind the entry, for the entry's table.
void show_records(OldProgram& p, machine::Registers& r);  // 00h
void input_line(OldProgram& p, machine::Registers& r);    // 02h
void menu_select(OldProgram& p, machine::Registers& r);   // 10h
void window(OldProgram& p, machine::Registers& r);        // 11h

// The window stack's save and restore without the box: the whole-screen save of the menus.
void save_rect(OldProgram& p, std::uint8_t top, std::uint8_t left, std::uint8_t bottom, std::uint8_t right);
void restore_rect(OldProgram& p);
// The double-line box of a window, nothing saved.
void draw_box(OldProgram& p, std::uint8_t top, std::uint8_t left, std::uint8_t bottom, std::uint8_t right,
              std::uint8_t attribute);

// One AttrScreenRecord at segment:offset drawn; the offset just past it.
std::uint16_t draw_record(OldProgram& p, std::uint16_t segment, std::uint16_t offset);
// The next key; a set Ctrl+Break flag while none is waiting gives Esc.
std::uint16_t next_key(OldProgram& p);
bool foreign(OldProgram& p);
// A foreign caller's AH: the Ctrl+Break flag, cleared or kept.
void hand_break_flag(OldProgram& p, machine::Registers& r, bool clear);

} // namespace olderframework::screen
