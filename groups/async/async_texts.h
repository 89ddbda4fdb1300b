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
// The card modem's questions and key line.
inline constexpr std::string_view kRateTestRegister = "Baud rate select (0:110BPS,1:300BPS,2:1200BPS) ? ";
inline constexpr std::string_view kRateAnalogue = "Baud rate select (2:300BPS,4:1200BPS,5:2400BPS) ? ";
inline constexpr std::string_view kLineMode = "Mode select       (1:BELL,2:CCITT) ? ";
inline constexpr std::string_view kCallMode = "Mode select (1:originate,2:answer) ? ";
inline constexpr std::string_view kDialling = "Dialing select (1:pulse,2:touch-tone) ? ";
inline constexpr std::string_view kTelephone = "Telehone number ? ";
inline constexpr std::string_view kDialTester = "DIAL TESTER select (1:Pulse,2:Tone) ? ";
inline constexpr std::string_view kStopKey = "< [s]key ... test stop >";
inline constexpr std::uint8_t kModemQuestionRow = 8; // the next questions two rows apart
inline constexpr std::uint8_t kStopKeyRow = 23;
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
// `question` at `row`, its answer field blanked, and the line typed, at most `max` characters.
std::string ask(Module& m, std::uint8_t row, std::string_view question, std::uint16_t max);
// Four hexadecimal digits of `word` through the screen service's conversion.
std::string hex_word(Module& m, std::uint16_t word);

// The terminal: the cursor where received characters go, one after the other, to the next row at its width.
void set_terminal_cursor(State& s, std::uint8_t column, std::uint8_t row);
void put_terminal_char(State& s, std::uint8_t c);

// `report_async_status`: the channel, what was expected and what was found shown with the code, then the error
// stub.
[[noreturn]] void report_failure(State& s, const Failure& f);

} // namespace groups::async
