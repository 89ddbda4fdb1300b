// The number conversions of the screen service (AH=03h-08h): hex and decimal text typed into the input buffer to
// values, and values to hex and decimal text. Texts are ASCII digits, hex in capitals.
#pragma once

#include <cstdint>

#include "machine/core/registers.h"

namespace framework {
class ModelProgram;
}

namespace framework::screen {

// The converters of typed text (03h, 04h, 07h) set the carry flag when a character is not a digit of their base
// and clear it otherwise: their values alone cannot tell a typing slip from an answer, and the callers ask the
// question again on the carry.

// AH=03h: AL = the value of the hex digit in AL.
void scr_hex_char_to_nibble(machine::Registers& r);
// AH=04h: the input buffer's digit pairs as bytes at DS:BX upward (an odd last digit is ignored).
void scr_hex_input_to_bytes(ModelProgram& p, machine::Registers& r);
// AH=05h: AL = the hex digit of AL's low nibble.
void scr_nibble_to_hex_char(machine::Registers& r);
// AH=06h: `count` bytes at `ds`:`from` as 2 x `count` hex digits at `ds`:`to`, high nibble first.
void scr_bytes_to_hex_text(ModelProgram& p, std::uint16_t ds, std::uint16_t from, std::uint16_t count,
                           std::uint16_t to);
// AH=07h: AX = the value of the decimal text in the input buffer, in 16 bits.
void scr_decimal_input_to_number(ModelProgram& p, machine::Registers& r);
// AH=08h: the low 15 bits of `value` as five decimal digits at `es`:`to`.
void scr_number_to_decimal_text(ModelProgram& p, std::uint16_t es, std::uint16_t value, std::uint16_t to);

} // namespace framework::screen
