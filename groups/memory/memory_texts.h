// The MEMORY TEST's own screen texts: the range lines, the test data line and the size questions of the
// protected-mode sub-tests, the counts of the cache sub-test in their spellings. The module keeps one
// `ScreenRecord` in its variables, fills it and draws it through the screen service, as its texts are laid out
// among its code.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "groups/memory/memory_state.h"

namespace groups::memory {

namespace text {
inline constexpr std::string_view kMainRange = "Main memory area = ";
inline constexpr std::string_view kExtendedRange = "Extended memory area = ";
inline constexpr std::string_view kTestData = "Test data = ";
inline constexpr std::string_view kCacheTitle = "3 second test count : ";
inline constexpr std::string_view kCacheOn = "Cache on  = ";
inline constexpr std::string_view kCacheOff = "Cache off = ";
inline constexpr std::string_view kCasheOn = "Cashe on  = ";
inline constexpr std::string_view kCasheOff = "Cashe off = ";
inline constexpr std::string_view kL2 = "L2"; // over the first two characters of both count lines
inline constexpr std::string_view kInterrupt = "interrupt happend = ";
inline constexpr std::uint8_t kRangeRow = 20;
inline constexpr std::uint8_t kTestDataRow = 22;
inline constexpr std::uint8_t kQuestionRow = 13;
inline constexpr std::uint8_t kCacheTitleRow = 12;
inline constexpr std::uint8_t kCacheCountColumn = 8;
inline constexpr std::uint8_t kInterruptRow = 4;
} // namespace text

// `digits` upper-case hexadecimal digits of `value`.
std::string hex(std::uint32_t value, int digits);

// Draws `text` at `row`, `column` (INT 51H AH=00h: a break request pending stops the test here).
void show_text(State& s, std::uint8_t row, std::uint8_t column, std::string_view text);
// "Main memory area = 000000h - 09FFFFh": the first and the last address tested.
void show_main_range(State& s, std::uint32_t first, std::uint32_t last);
// "Extended memory area = 00100000h - 007FFFFFh".
void show_extended_range(State& s, std::uint32_t first, std::uint32_t last);
// Five decimal digits of `value` through the screen service's conversion.
std::string five_digits(State& s, std::uint16_t value);
// The question at the question row, then a one-character line input; the character typed (0 for none).
char ask(State& s, std::string_view question);

} // namespace groups::memory
