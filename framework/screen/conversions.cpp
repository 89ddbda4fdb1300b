/*
 * Converts between typed or printed text and binary values for the screen service. The input
 * routines read the shared input buffer and length word in the service variables and report bad
 * characters in the carry flag, but still deliver a result. The output routines write plain
 * characters to memory without a terminator.
 */
#include "framework/screen/conversions.h"

#include <algorithm>

#include "framework/image/variables.h"
#include "framework/program/model_program.h"
#include "framework/screen/screen_service.h"

namespace framework::screen {

namespace {

// No entry for 1: what remains after dividing by 10 is the last digit.
constexpr std::uint16_t kDivisors[] = {10000, 1000, 100, 10};

bool is_decimal_digit(std::uint8_t c) { return c >= '0' && c <= '9'; }

bool is_hex_digit(std::uint8_t c)
{
    return is_decimal_digit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// The system's folding: case drops out with bit 5, letters land on 0Ah-0Fh; other characters give meaningless
// values.
std::uint8_t nibble_of(std::uint8_t c)
{
    // '5' (35h) becomes 05h and is used as it is. 'a' (61h) becomes 41h, and (41h - 7) & 0Fh gives
    // 0Ah.
    const auto folded = static_cast<std::uint8_t>(c & 0x4F);
    return folded >= 0x0A ? static_cast<std::uint8_t>((folded - 7) & 0x0F) : folded;
}

std::uint8_t hex_char(std::uint8_t value)
{
    // Only the low four bits count, so callers may pass a whole byte. For 0Ch the sum is 3Ch, past
    // '9', and adding 7 gives 43h, 'C'.
    const auto c = static_cast<std::uint8_t>((value & 0x0F) + '0');
    return c > '9' ? static_cast<std::uint8_t>(c + 7) : c;
}

// The typed text: the length word as the last input left it, no more than the buffer holds.
std::uint16_t input_length(const machine::RecordView& v)
{
    return std::min(v.word(vars::kInputLength), vars::kInputMax);
}

// True for a length of 0, so empty input leaves the carry flag clear in both input routines.
bool all_digits(const machine::RecordView& v, std::uint16_t length, bool (*is_digit)(std::uint8_t))
{
    for (std::uint16_t i = 0; i < length; ++i)
        if (!is_digit(v.byte(static_cast<std::uint16_t>(vars::kInputBuffer + i)))) return false;
    return true;
}

} // namespace

void scr_hex_char_to_nibble(machine::Registers& r)
{
    // The flag must be set first, since the next line replaces the character in AL.
    r.set_cf(!is_hex_digit(r.al));
    r.al = nibble_of(r.al);
}

void scr_hex_input_to_bytes(ModelProgram& p, machine::Registers& r)
{
    machine::Machine& m = p.machine();
    const machine::RecordView v = service_vars(p, r.ds);
    const std::uint16_t length = input_length(v);
    // Two characters make one byte at DS:BX. "1A3" writes 1Ah alone, and an empty input writes
    // nothing.
    for (std::uint16_t i = 0; i < length / 2; ++i) {
        const std::uint8_t high = nibble_of(v.byte(static_cast<std::uint16_t>(vars::kInputBuffer + 2 * i)));
        const std::uint8_t low = nibble_of(v.byte(static_cast<std::uint16_t>(vars::kInputBuffer + 2 * i + 1)));
        m.write8(r.ds, static_cast<std::uint16_t>(r.bx + i), static_cast<std::uint8_t>(high << 4 | low));
    }
    // The ignored odd digit counts too: it was typed as part of the answer.
    r.set_cf(!all_digits(v, length, is_hex_digit));
}

void scr_nibble_to_hex_char(machine::Registers& r) { r.al = hex_char(r.al); }

void scr_bytes_to_hex_text(ModelProgram& p, std::uint16_t ds, std::uint16_t from, std::uint16_t count,
                           std::uint16_t to)
{
    // A count of 0 writes nothing, where a counted LOOP would have run 65536 times over the whole segment.
    machine::Machine& m = p.machine();
    // Text is written while the source is still being read, so the destination must not cover
    // source bytes yet to come. Byte 3Fh becomes "3F".
    for (std::uint16_t i = 0; i < count; ++i) {
        const std::uint8_t b = m.read8(ds, static_cast<std::uint16_t>(from + i));
        m.write8(ds, static_cast<std::uint16_t>(to + 2 * i), hex_char(b >> 4));
        m.write8(ds, static_cast<std::uint16_t>(to + 2 * i + 1), hex_char(b));
    }
}

void scr_decimal_input_to_number(ModelProgram& p, machine::Registers& r)
{
    const machine::RecordView v = service_vars(p, r.ds);
    const std::uint16_t length = input_length(v);
    std::uint16_t value = 0;
    for (std::uint16_t i = 0; i < length; ++i) {
        const std::uint8_t c = v.byte(static_cast<std::uint16_t>(vars::kInputBuffer + i));
        // Kept to 16 bits: "65537" wraps to 1 with carry clear. A wrong character still adds its
        // low four bits, and only the carry flag tells.
        value = static_cast<std::uint16_t>(value * 10 + (c & 0x0F));
    }
    r.ax = value;
    r.set_cf(!all_digits(v, length, is_decimal_digit));
}

void scr_number_to_decimal_text(ModelProgram& p, std::uint16_t es, std::uint16_t value, std::uint16_t to)
{
    machine::Machine& m = p.machine();
    // Bit 15 is dropped, so values run from 0 to 32767 and the first digit is at most 3.
    std::uint16_t rest = value & 0x7FFF;
    std::uint16_t at = to;
    for (const std::uint16_t divisor : kDivisors) {
        // Leading zeros are kept, so five characters are written each time: 1234 gives "01234".
        m.write8(es, at++, static_cast<std::uint8_t>('0' + rest / divisor));
        rest %= divisor;
    }
    m.write8(es, at, static_cast<std::uint8_t>('0' + rest));
}

} // namespace framework::screen
