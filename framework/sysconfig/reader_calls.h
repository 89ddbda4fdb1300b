// The services the firmware readers call: the BIOS wait, the screen service's hex digit, and the version
// fields they write.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace framework {
class ModelProgram;
}

namespace framework::sysconfig {

inline constexpr std::string_view kVersionPlaceholder = "VX.XX";

// INT 15H AH=86h: CX:DX microseconds.
void bios_wait(ModelProgram& p, std::uint32_t microseconds);
// INT 51H AH=05h: the hex digit of the low nibble.
char hex_digit(ModelProgram& p, std::uint8_t value);

// Characters at image offset `field`.
void put_text(ModelProgram& p, std::uint16_t field, std::string_view text);
std::string field_text(ModelProgram& p, std::uint16_t field, std::uint16_t length);

} // namespace framework::sysconfig
