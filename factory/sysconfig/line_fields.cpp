/*
 * Overwrites characters of a result line in place at a given position. Nothing here checks the
 * line's length, so the caller must leave room for the full width of the field.
 */
#include "factory/sysconfig/line_fields.h"

#include "framework/sysconfig/reader_calls.h"

namespace factory {

void put_verdict(machine::RecordView line, std::uint16_t at, bool ok) { line.set_text(at, ok ? "OK" : "NG"); }

void put_hex(framework::ModelProgram& p, machine::RecordView line, std::uint16_t at, std::uint8_t value)
{
    line.set_byte(at, static_cast<std::uint8_t>(framework::sysconfig::hex_digit(p, value >> 4)));
    line.set_byte(at + 1, static_cast<std::uint8_t>(framework::sysconfig::hex_digit(p, value & 0x0F)));
}

// The high byte goes first: 12ABh fills four positions as "12AB".
void put_hex_word(framework::ModelProgram& p, machine::RecordView line, std::uint16_t at, std::uint16_t value)
{
    put_hex(p, line, at, static_cast<std::uint8_t>(value >> 8));
    put_hex(p, line, static_cast<std::uint16_t>(at + 2), static_cast<std::uint8_t>(value));
}

bool put_status(framework::ModelProgram& p, machine::RecordView line, std::uint16_t at, std::uint8_t status)
{
    if (status == 0) {
        put_verdict(line, at, true);
        return true;
    }
    put_hex(p, line, at, status);
    return false;
}

// Digits are written from the right, padded with zeros, and higher ones are dropped: with three
// digits 47 gives "047" and 1234 gives "234".
void put_decimal(machine::RecordView line, std::uint16_t at, unsigned value, unsigned digits)
{
    for (unsigned i = digits; i-- > 0; value /= 10)
        line.set_byte(at + i, static_cast<std::uint8_t>('0' + value % 10));
}

} // namespace factory
