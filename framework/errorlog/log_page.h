// The LOG UTILITIES page: the header text and the counters of row 0, the column header, 19 records.
#pragma once

#include <cstdint>

namespace framework {
class ModelProgram;
}

namespace framework::errorlog {

inline constexpr std::uint16_t kPageRecords = 19;
inline constexpr std::uint16_t kPageCharacters = 19 * 70;

// Draws the page whose first record is at `start` in the log segment.
void show_log_page(ModelProgram& p, std::uint16_t start);
// `count` characters of the log segment from `text` with attribute 07h from `row`, `column`, going on at
// column 0 of the next row when column 70 is reached.
void show_text_block(ModelProgram& p, std::uint16_t text, std::uint16_t count, std::uint8_t row,
                     std::uint8_t column);

} // namespace framework::errorlog
