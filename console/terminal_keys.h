// Terminal input as PC keys: what the terminal host turns each key the operator presses into.
//
// Inputs are as curses' get_wch gives them: a character, or a function-key code (KEY_UP, KEY_F(1), ...).
// Alt+letter arrives from most terminals as Esc followed at once by the letter; the caller pairs them and asks
// `alt_key_after_esc`. The keys a terminal has no way to send stand in for the PC's own:
//   Ctrl+\  Ctrl+Break        Ctrl+^ (Ctrl+6)  SysReq
//   Ctrl+_ (Ctrl+/, Ctrl+-)   save the graphics screen as a picture
//   Ctrl+@ (Ctrl+Space, Ctrl+2)  change the diskette in drive A or B
//   Ctrl+]  leave at once
#pragma once

#include <cstdint>
#include <optional>

namespace console {

enum class HostAction { None, Quit, SavePicture, ChangeMedia };

struct TerminalKey {
    std::optional<std::uint16_t> word; // the PC key word, if the input is a PC key
    HostAction action = HostAction::None;
};

inline constexpr char32_t kTerminalEsc = 0x1B;

TerminalKey decode_terminal_key(std::uint32_t input, bool function_key);

// The Alt key word for the character that followed an Esc at once, or nothing when it makes no Alt key (the
// Esc is then a key of its own).
std::optional<std::uint16_t> alt_key_after_esc(std::uint32_t input);

} // namespace console
