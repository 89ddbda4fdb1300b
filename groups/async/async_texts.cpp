/*
 * Puts the group's texts, questions and echoed characters on the screen and passes failures to the
 * module's report. Texts and conversions go through the screen service with buffers in the module
 * variables, while the terminal calls the video BIOS and keeps its cursor in those variables too.
 */
#include "groups/async/async_texts.h"

#include "framework/screen/screen_calls.h"

namespace groups::async {

namespace {

constexpr std::uint8_t kTerminalAttribute = 0x07;

} // namespace

void show_text(Module& m, std::uint8_t row, std::uint8_t column, std::string_view text)
{
    m.show_text(var::kText, var::kTextMax, row, column, text);
}

void clear(Module& m, std::uint8_t row, std::uint8_t column, std::uint16_t count)
{
    framework::screen::clear_area(m.program(), row, column, count);
}

std::string ask(Module& m, std::uint8_t row, std::string_view question, std::uint16_t max)
{
    // Blanks the field just behind the question, so a rejected answer is gone when the question is
    // asked again.
    clear(m, row, static_cast<std::uint8_t>(question.size()), max);
    show_text(m, row, 0, question);
    return framework::screen::input_line(m.program(), max);
}

// The word is stored high byte first so the digits read in order: 0x1234 becomes bytes 12h, 34h at
// `kDigits`, and the text "1234" follows at `kDigits` + 2.
std::string hex_word(Module& m, std::uint16_t word)
{
    machine::RecordView v = m.variables();
    v.set_byte(var::kDigits, static_cast<std::uint8_t>(word >> 8));
    v.set_byte(var::kDigits + 1, static_cast<std::uint8_t>(word));
    // `base()` is a linear address; taking off the segment times 16 leaves the offset the service
    // expects in BX and DX.
    const auto to = static_cast<std::uint16_t>(v.base() - (std::uint32_t{m.program().segment()} << 4));
    machine::Registers r = m.program().regs();
    r.ah = 0x06;
    r.bx = static_cast<std::uint16_t>(to + var::kDigits);
    r.cx = 2;
    r.dx = static_cast<std::uint16_t>(to + var::kDigits + 2);
    m.program().interrupt(0x51, r);
    return v.text(var::kDigits + 2, 4);
}

void set_terminal_cursor(State& s, std::uint8_t column, std::uint8_t row)
{
    s.put(var::kTermColumn, column);
    s.put(var::kTermRow, row);
}

void put_terminal_char(State& s, std::uint8_t c)
{
    machine::Machine& m = s.machine();
    machine::Registers r;
    r.ah = 0x02;
    r.bh = 0;
    r.dh = s.get(var::kTermRow);
    r.dl = s.get(var::kTermColumn);
    m.interrupt(0x10, r);
    r = {};
    r.ah = 0x0A;
    r.al = c;
    r.bh = 0;
    r.bl = kTerminalAttribute;
    r.cx = 1;
    m.interrupt(0x10, r);
    std::uint8_t column = static_cast<std::uint8_t>(s.get(var::kTermColumn) + 1);
    std::uint8_t row = s.get(var::kTermRow);
    // At width 80, a character written in column 79 makes this 80, so the next goes to column 0
    // one row down.
    if (column >= s.get(var::kTermWidth)) {
        column = 0;
        ++row;
    }
    set_terminal_cursor(s, column, row);
}

void report_failure(State& s, const Failure& f)
{
    const framework::module::Report fields{.unit = s.channel(), .write_data = f.expected, .read_data = f.found};
    // The report must come first, since `error` does not return.
    s.module.report(fields);
    s.module.error(f.code, fields);
}

} // namespace groups::async
