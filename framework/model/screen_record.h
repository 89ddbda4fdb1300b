// A screen text as the programs keep it: row, column, then the characters (code page 437 bytes). In the image a
// record is the row byte, the column byte, the length byte and the characters; a list ends with a length of 0.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace framework {

struct TextRecord {
    std::uint8_t row = 0;
    std::uint8_t column = 0;
    std::string text; // 1 to 255 characters
};

using RecordList = std::vector<TextRecord>;

} // namespace framework
