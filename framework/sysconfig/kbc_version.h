// The keyboard controller's firmware version: the maker's command ACh answers 20 bytes, of which bytes 1-3 are
// the version's digits. The dialogue runs with interrupts off, so the keyboard handler takes none of the bytes.
#pragma once

#include <cstdint>

namespace framework {
class ModelProgram;
}

namespace framework::sysconfig {

inline constexpr std::uint16_t kKbcReplyLength = 20;

// "V", reply byte 1, the field's own point, reply bytes 2 and 3 into the 5 characters at image offset `field`.
// A byte that does not come within the shared poll budget is kept as FFh and ends the answer; the bytes after
// it keep what the reply buffer held.
void read_kbc_version(ModelProgram& p, std::uint16_t field);

} // namespace framework::sysconfig
