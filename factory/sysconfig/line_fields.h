// Writing a result line's fields: "OK" or "NG", a status as two hexadecimal digits (through the screen
// service's conversion, as every hex text of the program is made), decimal digits.
#pragma once

#include <cstdint>

#include "machine/core/memory.h"

namespace framework {
class ModelProgram;
}

namespace factory {

void put_verdict(machine::RecordView line, std::uint16_t at, bool ok);
void put_hex(framework::ModelProgram& p, machine::RecordView line, std::uint16_t at, std::uint8_t value);
void put_hex_word(framework::ModelProgram& p, machine::RecordView line, std::uint16_t at, std::uint16_t value);
// "OK" for status 0, otherwise the status in hexadecimal; true for 0.
bool put_status(framework::ModelProgram& p, machine::RecordView line, std::uint16_t at, std::uint8_t status);
// The last `digits` decimal digits of `value`.
void put_decimal(machine::RecordView line, std::uint16_t at, unsigned value, unsigned digits);

} // namespace factory
