// The program's own uses of its screen service, one INT 51H call each, and the helpers built on them: texts,
// windows, menus, line input and the whole-screen save.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "olderframework/menus/menu_layout.h"

namespace olderframework {
class OldProgram;
}

namespace olderframework::screen {

// One text at row and column in `attribute` (an AttrScreenRecord built in the scratch area).
void show(OldProgram& p, std::uint8_t row, std::uint8_t column, std::uint8_t attribute, std::string_view text);
// A record list of the data segment.
void show_list(OldProgram& p, std::uint16_t offset);
void open_window(OldProgram& p, std::uint8_t top, std::uint8_t left, std::uint8_t bottom, std::uint8_t right,
                 std::uint8_t attribute);
void close_window(OldProgram& p);
// A box drawn where no window is saved (a page's frame).
void draw_box(OldProgram& p, std::uint8_t top, std::uint8_t left, std::uint8_t bottom, std::uint8_t right,
              std::uint8_t attribute);
void clear_screen(OldProgram& p);
// The whole screen, rows 0 to 24, onto the window stack and back.
void save_screen(OldProgram& p);
void restore_screen(OldProgram& p);

// A menu's window opened with its title and items drawn.
void open_menu(OldProgram& p, Menu m);
// The menu run on its items from its current item: the item chosen (stored back as the current one), or
// nothing for Esc (the current item becomes 1).
std::optional<int> run_menu(OldProgram& p, Menu m);
// Open, run and close: a question.
std::optional<int> ask_menu(OldProgram& p, Menu m, int current);
void set_current(OldProgram& p, Menu m, int item);
// The offset of the text of item `n` (from 1) of a menu, and of its title's text.
std::uint16_t item_text(OldProgram& p, Menu m, int n);
std::uint16_t title_text(OldProgram& p, Menu m);
void set_item_attribute(OldProgram& p, Menu m, int n, std::uint8_t attribute);
std::uint8_t item_attribute(OldProgram& p, Menu m, int n);

// Line input at the cursor of up to `max` characters, starting from `initial`: the text, or nothing for Esc.
inline constexpr std::uint16_t kHiddenCursor = 0x8000, kKeepTest = 0x4000, kOverwrite = 0x2000;
std::optional<std::string> input(OldProgram& p, std::uint16_t max, std::uint16_t options = 0,
                                 std::string_view initial = {});
// A wait for Enter: line input of length 0 with the cursor hidden; Esc waits again.
void wait_enter(OldProgram& p);
void wait_ticks(OldProgram& p, std::uint16_t ticks);

} // namespace olderframework::screen
