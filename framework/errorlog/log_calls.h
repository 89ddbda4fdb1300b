// The screen service and BIOS calls the error log makes beyond the framework's common ones.
#pragma once

#include <cstdint>

namespace framework {
class ModelProgram;
}

namespace framework::errorlog {

// `count` image bytes at `from` as hex digits at `to`, high nibble first (INT 51H AH=06h).
void bytes_to_hex(ModelProgram& p, std::uint16_t from, std::uint16_t count, std::uint16_t to);
void set_cursor_shape(ModelProgram& p); // INT 51H AH=0Bh
// The next key from the BIOS (INT 16H AH=00h): its character.
std::uint8_t read_key(ModelProgram& p);

} // namespace framework::errorlog
