// The ASYNC TEST's own screen texts and its terminal: the channel question with the BIOS's port addresses, the
// sub-test labels, the interrupt test's result lines, and the rows where received characters are echoed. The
// module keeps one `ScreenRecord` in its variables, fills it and draws it through the screen service; the
// terminal writes through the video BIOS at its own cursor.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "groups/async/async_state.h"

namespace groups::async {

namespace text {
inline constexpr std::string_view kChannelQuestion = "Select the channel number (1/2/3) ? ";
inline constexpr std::string_view kReceiveLabel = "< Receive data >";
inline constexpr std::string_view kSendLabel = "< Send    data >";
inline constexpr std::string_view kOneToTwo = "[ ch#1 to ch#2 ]";
inline constexpr std::string_view kTwoToOne = "[ ch#2 to ch#1 ]";
inline constexpr std::string_view kPointKeys = "< [e]key ... test end / [s]key ... test stop >";
inline constexpr std::uint8_t kAddressRow = 21; // channel#1 to channel#3 on rows 21-23, column 2
inline constexpr std::uint8_t kQuestionRow = 24;
inline constexpr std::uint8_t kFieldRow = 16;   // the channel field at column 20
inline constexpr std::uint8_t kFieldColumn = 20;
inline constexpr std::uint8_t kReceiveRow = 17;
inline constexpr std::uint8_t kSendRow = 20;
inline constexpr std::uint8_t kResultRow = 12;  // the interrupt test's Channel#1 to Channel#3 lines
} // namespace text

// Draws `text` at `row`, `column` (INT 51H AH=00h: a break request pending stops the test here).
void show_text(Module& m, std::uint8_t row, std::uint8_t column, std::string_view text);
// Blanks `count` characters from `row`, `column` (INT 51H AH=09h).
void clear(Module& m, std::uint8_t row, std::uint8_t column, std::uint16_t count);
// Four hexadecimal digits of `word` through the screen service's conversion.
std::string hex_word(Module& m, std::uint16_t word);

// The terminal: the cursor where received characters go, one after the other, to the next row at its width.
void set_terminal_cursor(State& s, std::uint8_t column, std::uint8_t row);
void put_terminal_char(State& s, std::uint8_t c);

// `report_async_status`: the channel, what was expected and what was found shown with the code, then the error
// stub.
[[noreturn]] void report_failure(State& s, const Failure& f);

} // namespace groups::async
