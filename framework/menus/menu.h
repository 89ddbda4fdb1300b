// The menu routine all cursor menus run on, its key wait and the cursor helpers.
#pragma once

#include <cstdint>

namespace framework {
class ModelProgram;
}

namespace framework::menus {

enum class MenuMode : std::uint8_t { Plain = 0, Main = 1, LoopStopForm = 2, OptionForm = 3 };

inline constexpr std::uint8_t kEscape = 0xFF;
inline constexpr std::uint8_t kShiftR = 0x52;

// Key words the menus know.
inline constexpr std::uint16_t kKeyUp = 0x4800, kKeyDown = 0x5000, kKeyLeft = 0x4B00, kKeyRight = 0x4D00;
inline constexpr std::uint16_t kKeyEnter = 0x1C0D, kKeyEsc = 0x011B, kKeyShiftR = 0x1352, kKeyCtrlC = 0x2E03;

// Highlights one of `count` consecutive item records from `first`; the item number on Enter, kEscape on Esc,
// kShiftR on Shift+R in the main menu. The cursor parameter (in the image) holds the last position.
std::uint8_t run_menu(ModelProgram& p, std::uint8_t count, std::uint8_t cursor, std::uint16_t first,
                      MenuMode mode);
// The next key word; a break stores the cursor of the current level and aborts to it.
std::uint16_t wait_menu_key(ModelProgram& p);
void hide_cursor(ModelProgram& p);
// The cursor keepers of TEST SELECT and SUB-TEST SEL hold '0' + the item number (':' for 10 and so on); a menu
// of 16 items keeps '@', which the system's OR-and-mask form would turn into 0.
constexpr std::uint8_t cursor_char(std::uint8_t item) { return static_cast<std::uint8_t>('0' + item); }
constexpr std::uint8_t cursor_number(std::uint8_t keeper) { return static_cast<std::uint8_t>(keeper - '0'); }
void show_cursor(ModelProgram& p);

} // namespace framework::menus
