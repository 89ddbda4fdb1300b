// The error messages of the status screen and the log: per group a list of (code, 24-character message).
#pragma once

#include <cstdint>
#include <string>

namespace olderframework::control {

// The message for `code` in `group` (bit 7 of the group masked), padded to 24 characters: blanks for code 0
// and for a code the group does not list, "DATA COMPARE ERROR" for FFh in every group.
std::string error_message(int group, std::uint8_t code);

} // namespace olderframework::control
