// Keys by name, as the headless scripts write them (`Enter`, `F1`, `Shift+R`, `Ctrl+C`, `Alt+V`, `Ctrl+Break`),
// and the modified letter keys the terminal host makes too.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace console {

// The key word of a named key, names compared without regard to case; nothing for a name no key has.
std::optional<std::uint16_t> key_word_named(std::string_view name);

// Ctrl and Alt with a letter (either case) or, for Alt, a digit of the top row: the scan code of the key with
// the control character or with no character. Nothing for other characters.
std::optional<std::uint16_t> ctrl_key(char letter);
std::optional<std::uint16_t> alt_key(char letter_or_digit);

} // namespace console
