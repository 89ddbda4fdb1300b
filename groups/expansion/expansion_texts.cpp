/*
 * Puts the test's texts and results on the screen by two routes. Free texts go through the
 * module's one record, which each call refills; status values are written into the framework's own
 * field texts in the program image and redrawn singly through INT 51H. A report is first composed
 * from the module variables, then stored in the system fields and drawn.
 */
#include "groups/expansion/expansion_texts.h"

#include "framework/control/test_screen.h"
#include "framework/image/sys_parameter.h"
#include "framework/screen/display_off.h"
#include "framework/screen/screen_calls.h"

namespace groups::expansion {

namespace {

using framework::control::Field;

// One record of the framework's status fields drawn with attribute 07h (INT 51H AH=0Dh AL=0).
void redraw_field(State& s, Field f)
{
    framework::ModelProgram& p = s.module.program();
    machine::Registers r = p.regs();
    r.ah = 0x0D;
    r.al = 0;
    // BX takes the start of the record, three bytes ahead of its text.
    r.bx = static_cast<std::uint16_t>(framework::control::field_text(p, f) - 3);
    p.interrupt(0x51, r);
}

// The text must be in the image before the redraw, which passes only the record's offset. No
// length is checked here, so the digits have to fit the field.
void put_field(State& s, Field f, const std::string& digits)
{
    framework::ModelProgram& p = s.module.program();
    p.image(framework::control::field_text(p, f)).set_text(0, digits);
    redraw_field(s, f);
}

} // namespace

// Fills from the right, padding with zeros and dropping digits that don't fit: C5h gives "00C5"
// with four digits, 1234h gives "34" with two.
std::string hex(std::uint32_t value, int digits)
{
    static const char kDigits[] = "0123456789ABCDEF";
    std::string t(static_cast<std::size_t>(digits), '0');
    for (int i = digits - 1; i >= 0; --i, value >>= 4) t[static_cast<std::size_t>(i)] = kDigits[value & 0x0F];
    return t;
}

void show_text(State& s, std::uint8_t row, std::uint8_t column, std::string_view text)
{
    s.module.show_text(var::kText, var::kTextMax, row, column, text);
}

char ask_slot(State& s)
{
    framework::ModelProgram& p = s.module.program();
    for (;;) {
        show_text(s, text::kSlotQuestionRow, 0, text::kSlotQuestion);
        const std::string typed = framework::screen::input_line(p, 1);
        // A bare Enter gives an empty string and is refused like a wrong digit. The result is the
        // character, '0' to '2', not a number.
        if (typed.size() == 1 && typed[0] >= '0' && typed[0] <= '2') {
            framework::screen::clear_area(p, text::kSlotQuestionRow, 0, 80);
            return typed[0];
        }
        // The line input erases nothing: the refused answer is blanked before the question comes again.
        framework::screen::clear_area(p, text::kSlotQuestionRow, 0, 80);
    }
}

void show_good_bad_words(State& s, std::uint16_t good, std::uint16_t bad)
{
    s.put_word(var::kGood, good);
    s.put_word(var::kBad, bad);
    show_text(s, text::kWordsRow, text::kWordsColumn, hex(good, 4) + " - " + hex(bad, 4));
}

framework::module::Report pcmcia_status(State& s, std::uint8_t write_data, std::uint8_t read_data)
{
    // This form reports where the last card access went, so kWindowOffset must be current;
    // otherwise the word is the step number.
    if (s.form.status_address == StatusAddress::SegmentAndOffset) {
        return {.unit = s.slot(),
                .address_high = static_cast<std::uint8_t>(kWindowSegment >> 8),
                .address_word = s.word(var::kWindowOffset),
                .write_data = write_data,
                .read_data = read_data};
    }
    return {.unit = s.slot(), .address_high = 0, .address_word = s.step(), .write_data = write_data,
            .read_data = read_data};
}

void show_pcmcia_status_line(State& s, std::uint8_t status, const framework::module::Report& report)
{
    namespace sys = framework::sys;
    machine::RecordView f = s.module.sys();
    f.set_byte(sys::kErrorStatus, status);
    f.set_byte(sys::kTestUnit, report.unit);
    f.set_byte(sys::kAddressHigh, report.address_high);
    f.set_word(sys::kAddressWord, report.address_word);
    f.set_byte(sys::kWriteData, report.write_data);
    f.set_byte(sys::kReadData, report.read_data);
    // The address as the status display shows any group's: the unit, the high byte's upper nibble, the word.
    put_field(s, Field::WriteData, hex(report.write_data, 2));
    put_field(s, Field::ReadData, hex(report.read_data, 2));
    put_field(s, Field::Status, hex(status, 2));
    // Slot 1 failing in step 5 with high byte 0 gives "01" + "00" + "0005", shown as 01000005.
    put_field(s, Field::Address, hex(report.unit, 2) + hex(report.address_high >> 4, 2) + hex(report.address_word, 4));
}

void set_break_inhibit(State& s, bool on)
{
    framework::ModelProgram& p = s.module.program();
    // A program without these switches is left as it is.
    if (auto switches = framework::screen::display_off_switches(p, p.segment()))
        switches->set_byte(framework::screen::kNoBreakCheck, on ? 1 : 0);
}

} // namespace groups::expansion
