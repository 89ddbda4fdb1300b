// Code page 437, the character set of the PC's text modes, mapped to Unicode for the host's terminal and dumps.
//
// Every byte has a glyph, the control range included (01h is the smiley face, 0Dh the note): video memory shows
// a glyph for whatever byte is there, so the host never treats a byte as a control code.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace console {

// The glyph the display adapter's character generator draws for `byte`. 00h and FFh draw blank; 00h is given
// as U+0020, FFh as U+00A0.
char32_t cp437_glyph(std::uint8_t byte);

void append_utf8(std::string& out, char32_t c);

// CP437 bytes as UTF-8 text.
std::string cp437_to_utf8(std::string_view bytes);

// UTF-8 text as the CP437 bytes that show it (a blank as 20h), or nothing when a character has no glyph in the
// code page or the text is not UTF-8.
std::optional<std::string> utf8_to_cp437(std::string_view text);

} // namespace console
