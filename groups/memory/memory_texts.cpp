/*
 * Formats numbers and puts the memory test's ranges and questions on the screen, with the other
 * display helpers going through `show_text` and its record in the module variables.
 */
#include "groups/memory/memory_texts.h"

#include "framework/screen/screen_calls.h"

namespace groups::memory {

std::string hex(std::uint32_t value, int digits)
{
    static const char kDigits[] = "0123456789ABCDEF";
    std::string s(static_cast<std::size_t>(digits), '0');
    // Fills from the right, so short values get leading zeros and digits beyond the width are
    // dropped: 9FFFFh in 6 digits is "09FFFF".
    for (int i = digits - 1; i >= 0; --i, value >>= 4) s[static_cast<std::size_t>(i)] = kDigits[value & 0x0F];
    return s;
}

void show_text(State& s, std::uint8_t row, std::uint8_t column, std::string_view text)
{
    s.module.show_text(var::kText, var::kTextMax, row, column, text);
}

void show_main_range(State& s, std::uint32_t first, std::uint32_t last)
{
    show_text(s, text::kRangeRow, 0,
              std::string(text::kMainRange) + hex(first, 6) + "h - " + hex(last, 6) + "h");
}

void show_extended_range(State& s, std::uint32_t first, std::uint32_t last)
{
    show_text(s, text::kRangeRow, 0,
              std::string(text::kExtendedRange) + hex(first, 8) + "h - " + hex(last, 8) + "h");
}

std::string five_digits(State& s, std::uint16_t value)
{
    // The conversion writes its characters into the module variables, from where the next line
    // reads them back.
    framework::screen::number_to_decimal(s.module.program(), value, s.image_offset(var::kDigits));
    return s.v.text(var::kDigits, 5);
}

char ask(State& s, std::string_view question)
{
    show_text(s, text::kQuestionRow, 0, question);
    const std::string typed = framework::screen::input_line(s.module.program(), 1);
    // An empty line becomes a zero character, so callers can tell it from a typed answer.
    return typed.empty() ? '\0' : typed[0];
}

} // namespace groups::memory
