/*
 * Turns one curses input into a PC key word, a host action, or an empty result when it stands for
 * neither. `function_key` decides first, because curses key codes and wide characters share the
 * same numbers. Characters then pass through single codes before ranges, and that order matters,
 * since Tab and Enter lie inside the Ctrl+letter range.
 */
#include "console/terminal_keys.h"

#define NCURSES_WIDECHAR 1
#include <curses.h>

#include "console/key_names.h"
#include "machine/devices/key_words.h"

namespace console {

namespace k = machine::keys;

namespace {

// F1..F12 with Shift, Ctrl and Alt: terminals number them F13-F24, F25-F36 and F49-F60.
std::uint16_t modified_function_key(int n, int first_scan, int f11_scan)
{
    // The scan code goes in the high byte and the character byte stays 0. Shift+F3 is 0x54 + 2 =
    // 0x56, giving 0x5600; F11 and F12 count from a base of their own, so Shift+F12 gives 0x8800.
    return static_cast<std::uint16_t>((n <= 10 ? first_scan + n - 1 : f11_scan + n - 11) << 8);
}

std::optional<std::uint16_t> function_key_word(int code)
{
    if (code >= KEY_F(1) && code <= KEY_F(12)) return k::function_key(code - KEY_F(0));
    // Each range is brought back to 1..12: KEY_F(35) less KEY_F(24) is 11, so Ctrl+F11. F37 to F48
    // match nothing and give no key.
    if (code >= KEY_F(13) && code <= KEY_F(24)) return modified_function_key(code - KEY_F(12), 0x54, 0x87);
    if (code >= KEY_F(25) && code <= KEY_F(36)) return modified_function_key(code - KEY_F(24), 0x5E, 0x89);
    if (code >= KEY_F(49) && code <= KEY_F(60)) return modified_function_key(code - KEY_F(48), 0x68, 0x8B);
    switch (code) {
    case KEY_UP: return k::kUp;
    case KEY_DOWN: return k::kDown;
    case KEY_LEFT: return k::kLeft;
    case KEY_RIGHT: return k::kRight;
    case KEY_HOME: return key_word_named("Home");
    case KEY_END: return key_word_named("End");
    case KEY_PPAGE: return key_word_named("PgUp");
    case KEY_NPAGE: return key_word_named("PgDn");
    case KEY_IC: return key_word_named("Ins");
    case KEY_DC: return key_word_named("Del");
    case KEY_BTAB: return key_word_named("Shift+Tab");
    case KEY_BACKSPACE: return k::kBackspace;
    case KEY_ENTER: return k::kEnter;
    default: return std::nullopt;
    }
}

} // namespace

TerminalKey decode_terminal_key(std::uint32_t input, bool function_key)
{
    if (function_key) return {function_key_word(static_cast<int>(input))};
    switch (input) {
    case '\r':
    case '\n': return {k::kEnter};
    case '\t': return {k::kTab};
    case 0x7F: return {k::kBackspace}; // the Backspace key of most terminals; ^H stays Ctrl+H
    case kTerminalEsc: return {k::kEsc};
    case 0x00: return {std::nullopt, HostAction::ChangeMedia};
    case 0x1C: return {k::kCtrlBreak};
    case 0x1D: return {std::nullopt, HostAction::Quit};
    case 0x1E: return {k::kSysReq};
    case 0x1F: return {std::nullopt, HostAction::SavePicture};
    default: break;
    }
    // 0x03 becomes 'C' and 0x1A becomes 'Z'. Tab, line feed and carriage return were taken above.
    if (input >= 0x01 && input <= 0x1A) return {ctrl_key(static_cast<char>('A' + input - 1))};
    if (input >= 0x20 && input < 0x7F) return {k::key_word_for_char(static_cast<char>(input))};
    // An 8-bit meta key sets bit 7 of the character.
    if (input >= 0xA0 && input <= 0xFF) return {alt_key_after_esc(input & 0x7F)};
    return {};
}

std::optional<std::uint16_t> alt_key_after_esc(std::uint32_t input)
{
    // Checked before the cast, which would cut 0x141 down to 0x41 and make it Alt+A.
    if (input > 0x7F) return std::nullopt;
    return alt_key(static_cast<char>(input));
}

} // namespace console
