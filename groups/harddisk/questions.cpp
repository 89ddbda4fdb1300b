/*
 * Puts the operator's questions on the screen and stores accepted answers in the module variables.
 * Each question loops over the same steps: blank the field, show the text, read a line, check it,
 * and leave the variable alone until the answer passes. The typed text is not handed to the
 * converter, so a conversion has to follow its own input directly.
 */
#include "groups/harddisk/questions.h"

#include <string>

#include "framework/screen/screen_calls.h"
#include "groups/harddisk/harddisk_texts.h"

namespace groups::harddisk {

namespace {

namespace screen = framework::screen;

constexpr std::uint8_t kHexToBytes = 0x04, kDecimalToNumber = 0x07;
constexpr std::uint8_t kClearFromRow = 7;
constexpr std::uint16_t kClearCells = 1120;

// `value` is AX after the call; the hex callers look at `ok` alone and find their bytes in memory.
struct Converted {
    bool ok;
    std::uint16_t value;
};

// The screen service's converters set the carry for a character that is no digit of their base; the hex
// converter writes its bytes at `to` in any case.
Converted convert(Module& m, std::uint8_t ah, std::uint16_t to = 0)
{
    machine::Registers r = m.program().regs();
    r.ah = ah;
    r.bx = to;
    m.program().interrupt(0x51, r);
    return {!r.cf(), r.ax};
}

// The question with its answer field blanked first, since the line input erases nothing of an answer asked
// again; the text typed.
std::string ask(Module& m, std::uint8_t row, std::string_view question, std::uint16_t length)
{
    // The answer field begins right behind the question, so a longer text moves the field with it.
    const auto column = static_cast<std::uint8_t>(text::kQuestionColumn + question.size());
    screen::clear_area(m.program(), row, column, length);
    show_text(m, row, text::kQuestionColumn, question);
    return screen::input_line(m.program(), length);
}

// Hex digits converted into the digits scratch, then taken where they belong only when all were digits.
bool hex_bytes(Module& m, std::uint16_t to, std::uint16_t bytes)
{
    State s(m);
    if (!convert(m, kHexToBytes, s.image_offset(var::kDigits)).ok) return false;
    // Bytes keep the order typed: "5aC3" puts 5A at `to` and C3 at `to` + 1.
    for (std::uint16_t i = 0; i < bytes; ++i) s.put(static_cast<std::uint16_t>(to + i), s.get(var::kDigits + i));
    return true;
}

} // namespace

void ask_test_data(Module& m)
{
    for (;;) {
        const std::string answer = ask(m, text::kTestDataRow, text::kTestData, 2);
        if (answer.size() < 2) {
            // A short answer is converted only to check its digits; the result stays in the
            // scratch and the test byte is not touched.
            if (convert(m, kHexToBytes, State(m).image_offset(var::kDigits)).ok) return;
            continue;
        }
        if (hex_bytes(m, var::kTestData, 1)) return;
    }
}

void ask_data_word(Module& m, bool strict)
{
    for (;;) {
        const std::string answer = ask(m, text::kTestDataRow, text::kDataWord, 4);
        if (answer.size() == 4) {
            if (hex_bytes(m, var::kDataWord, 2)) return;
            continue;
        }
        // The digit check comes before the length rule, so "1x" is asked again in both modes,
        // while "12" is refused only when `strict`.
        if (!convert(m, kHexToBytes, State(m).image_offset(var::kDigits)).ok) continue;
        if (answer.empty() || !strict) return;
    }
}

void ask_cylinder_and_head(Module& m)
{
    State s(m);
    for (;;) {
        const std::string answer = ask(m, text::kCylinderRow, text::kCylinder, 4);
        const Converted c = convert(m, kDecimalToNumber);
        if (!answer.empty() && c.ok && c.value >= s.word(var::kStartCylinder) && c.value <= s.word(var::kCeCylinder)) {
            s.put_word(var::kTypedCylinder, c.value);
            break;
        }
    }
    // A loop of its own: a refused head asks for the head again and keeps the cylinder already
    // accepted.
    for (;;) {
        const std::string answer = ask(m, text::kHeadRow, text::kHead, 2);
        const Converted c = convert(m, kDecimalToNumber);
        if (!answer.empty() && c.ok && c.value <= s.get(var::kLastHead)) {
            s.put(var::kTypedHead, c.value);
            return;
        }
    }
}

void ask_read_order(Module& m)
{
    State s(m);
    screen::clear_area(m.program(), kClearFromRow, 0, kClearCells);
    for (std::size_t i = 0; i < 3; ++i)
        show_text(m, static_cast<std::uint8_t>(text::kReadOrderRow + i), 2, text::kReadOrders[i]);
    for (;;) {
        screen::clear_area(m.program(), text::kReadSelectRow, static_cast<std::uint8_t>(text::kReadSelect.size()), 1);
        show_text(m, text::kReadSelectRow, 0, text::kReadSelect);
        const std::string answer = screen::input_line(m.program(), 1);
        if (answer.empty()) {
            // The mode is stored as the character, not as the number 1; the sweep selection
            // compares it with '2' and '3'.
            s.put(var::kMode, '1');
            return;
        }
        if (answer[0] >= '1' && answer[0] <= '3') {
            s.put(var::kMode, answer[0]);
            return;
        }
    }
}

} // namespace groups::harddisk
