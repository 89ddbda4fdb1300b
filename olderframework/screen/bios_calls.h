// The BIOS calls the screen service and the menus make, each one software interrupt from the program's code.
#pragma once

#include <cstdint>
#include <optional>

namespace olderframework {
class OldProgram;
}

namespace olderframework::bios {

void set_cursor(OldProgram& p, std::uint8_t row, std::uint8_t column);
// Row high, column low.
std::uint16_t cursor(OldProgram& p);
void set_cursor_shape(OldProgram& p, std::uint16_t shape);
inline constexpr std::uint16_t kCursorHidden = 0x2000;
inline constexpr std::uint16_t kCursorUnderline = 0x0607;
inline constexpr std::uint16_t kCursorBlock = 0x0007;
// The character (low) and attribute (high) at the cursor.
std::uint16_t read_cell(OldProgram& p);
void write_cell(OldProgram& p, std::uint8_t character, std::uint8_t attribute);
// `length` bytes at segment:offset, written at row and column in one attribute, the cursor left after them.
void write_string(OldProgram& p, std::uint16_t segment, std::uint16_t offset, std::uint16_t length, std::uint8_t row,
                  std::uint8_t column, std::uint8_t attribute);
void set_mode(OldProgram& p, std::uint8_t mode);
// The rectangle blanked in `attribute`.
void clear_rect(OldProgram& p, std::uint8_t top, std::uint8_t left, std::uint8_t bottom, std::uint8_t right,
                std::uint8_t attribute);
// The double-byte query at the cursor: 0 a single-byte cell, 1 the first half of a pair, 2 the second.
std::uint8_t double_byte_half(OldProgram& p);

// A key waiting in the buffer, left there.
std::optional<std::uint16_t> key_waiting(OldProgram& p);
std::uint16_t read_key(OldProgram& p);
void flush_keys(OldProgram& p);
std::uint32_t ticks(OldProgram& p);
void beep(OldProgram& p);

} // namespace olderframework::bios
