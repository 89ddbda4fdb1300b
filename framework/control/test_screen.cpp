/*
 * Builds the test screen's texts into the program image and later edits and draws them there.
 * Setters change characters in the image only, and a change becomes visible when a show function
 * next draws that list. Field numbers index both the status records and the zero texts, so the two
 * must stay in the same order. A second copy of the zero texts lets a run's values be reset
 * without rebuilding the image.
 */
#include "framework/control/test_screen.h"

#include <string>

#include "framework/image/image_builder.h"
#include "framework/image/sys_parameter.h"
#include "framework/model/model_data.h"
#include "framework/program/model_program.h"
#include "framework/screen/screen_calls.h"

namespace framework::control {

namespace {

// With its two border characters the box is 34 columns wide, so from column 46 it ends at column
// 79.
constexpr std::size_t kBoxInner = 32;

std::string box_line(const std::string& text)
{
    std::string line = " " + text;
    line.resize(kBoxInner, ' ');
    return "\xBA" + line + "\xBA";
}

// The X places are covered by the status fields: "PASS COUNT: " is 12 characters long, so its
// digits start at column 12, where the PassCount record stands.
RecordList header_box()
{
    const std::string rule(kBoxInner, '\xCD');
    return {
        {0, 46, "\xC9" + rule + "\xBB"},
        {1, 46, box_line("Txxxxxxx DIAGNOSTIC TEST V1.00")},
        {2, 46, box_line("[Ctrl]+[Break] : test end")},
        {3, 46, box_line("[Ctrl]+[C]     : key stop")},
        {4, 46, "\xC8" + rule + "\xBC"},
        {3, 0, "SUB-TEST  : XX  "},
        {4, 0, "PASS COUNT: XXXXX     ERROR COUNT: XXXXX"},
        {5, 0, "WRITE DATA: XX        READ  DATA : XX   "},
        {6, 0, "ADDRESS   : XXXXXX    STATUS     : XXX  "},
    };
}

// One record per Field value, in enum order; Unit and Status are neighbours at columns 35 and 36.
const RecordList& zero_fields()
{
    static const RecordList fields = {
        {3, 12, "00"}, {4, 12, "00000"}, {4, 35, "00000"},    {5, 12, "00"},
        {5, 35, "00"}, {6, 12, "000000  "}, {6, 35, "0"}, {6, 36, "00"},
    };
    return fields;
}

const TextRecord kZeroCode{0, 33, "0000000"};

void copy_text(ModelProgram& p, std::uint16_t to, std::uint16_t from, std::uint16_t length)
{
    for (std::uint16_t i = 0; i < length; ++i) {
        p.image(static_cast<std::uint16_t>(to + i)).set_byte(0, p.image(static_cast<std::uint16_t>(from + i)).byte(0));
    }
}

// Run mode '2' is a list run whatever the menu item; mode '0' is one only when the item is not
// '1'.
bool list_run(ModelProgram& p)
{
    return p.run_mode() > '1' || p.sys().byte(sys::kMenuItemChar) != '1';
}

} // namespace

std::uint16_t field_text(const ModelProgram& p, Field f)
{
    // The 3 skips the bytes that precede each record's text.
    return static_cast<std::uint16_t>(p.record(Text::StatusFields, static_cast<std::size_t>(f)) + 3);
}

std::uint16_t test_code_text(const ModelProgram& p) { return static_cast<std::uint16_t>(p.record(Text::TestCode, 0) + 3); }

void set_count_field(ModelProgram& p, Field f, std::uint16_t value)
{
    screen::number_to_decimal(p, value, field_text(p, f));
}

void set_number(ModelProgram& p, std::uint16_t text, std::uint8_t n, char tens_below_ten)
{
    machine::RecordView t = p.image(text);
    // With ' ' for the tens, 8 gives " 8" and 12 gives "12".
    t.set_byte(0, static_cast<std::uint8_t>(n >= 10 ? '1' : tens_below_ten));
    t.set_byte(1, static_cast<std::uint8_t>('0' + n % 10));
}

void show_test_header(ModelProgram& p)
{
    screen::clear_screen(p);
    screen::show(p, p.text(Text::TestHeader));
}

void show_test_code(ModelProgram& p) { screen::show(p, p.text(Text::TestCode)); }
void show_status_fields(ModelProgram& p) { screen::show(p, p.text(Text::StatusFields)); }

void show_group_title(ModelProgram& p)
{
    const std::uint8_t group = p.sys().byte(sys::kTestGroup) & 0x0F;
    const std::uint16_t menu = p.layout().subtest_menus[group];
    // Offset 0 marks a group without a sub-test menu, so there is no title to draw.
    if (menu == 0) return;
    machine::Registers r = p.regs();
    r.ah = 0x0D;
    r.al = 0;
    r.bx = menu;
    p.interrupt(0x51, r);
}

void show_run_state(ModelProgram& p, RunState state)
{
    const Text t = state == RunState::InProgress ? Text::InProgress
                   : state == RunState::Completed ? Text::Completed
                                                  : Text::Aborted;
    screen::show(p, p.text(t));
}

void clear_run_state(ModelProgram& p)
{
    // All three state texts are 11 characters at the same place, so the area of this one blanks
    // any of them.
    const machine::RecordView state = p.image(p.record(Text::InProgress, 0));
    screen::clear_area(p, state.byte(0), state.byte(1), state.byte(2));
}

void reset_status_fields(ModelProgram& p)
{
    // Outside a list run the last report's values stay in place.
    if (!list_run(p)) return;
    machine::RecordView code = p.image(test_code_text(p));
    code.set_byte(kCodeUnit, '0');
    code.set_byte(kCodeStatus, '0');
    code.set_byte(kCodeStatus + 1, '0');
    // The sub-test number, both counts and the Status field keep their text.
    for (const Field f : {Field::WriteData, Field::ReadData, Field::Address, Field::Unit}) {
        const TextRecord& zero = zero_fields()[static_cast<std::size_t>(f)];
        p.image(field_text(p, f)).set_text(0, zero.text);
    }
    show_status_fields(p);
}

void restore_zero_fields(ModelProgram& p, bool keep_group)
{
    const std::uint16_t zero = p.layout().zero_template;
    // Keeping the group moves source and target on by 2 and copies 5 characters instead of 7.
    const std::uint16_t code_from = static_cast<std::uint16_t>(zero + 3 + (keep_group ? 2 : 0));
    copy_text(p, static_cast<std::uint16_t>(test_code_text(p) + (keep_group ? 2 : 0)), code_from,
              static_cast<std::uint16_t>(kZeroCode.text.size() - (keep_group ? 2 : 0)));
    // Starts just past the code's text, at zero + 10. Each turn skips 3 bytes to the text, so the
    // first field is read at zero + 13 and the second at zero + 18.
    std::uint16_t from = static_cast<std::uint16_t>(zero + 3 + kZeroCode.text.size());
    for (std::size_t i = 0; i < zero_fields().size(); ++i) {
        const auto length = static_cast<std::uint16_t>(zero_fields()[i].text.size());
        from = static_cast<std::uint16_t>(from + 3);
        copy_text(p, field_text(p, static_cast<Field>(i)), from, length);
        from = static_cast<std::uint16_t>(from + length);
    }
}

void place_texts(ImageBuilder& b, const ModelData&)
{
    // The box runs on into the test code, which is a list of its own too.
    b.place_list(Text::TestHeader, header_box(), false);
    b.place_list(Text::TestCode, {kZeroCode});
    b.place_list(Text::StatusFields, zero_fields());
    // The zero state: the test code record then the field records, as they were built.
    RecordList zero{kZeroCode};
    // restore_zero_fields walks this list by text lengths alone, so the code must come first and
    // the fields in Field order.
    zero.insert(zero.end(), zero_fields().begin(), zero_fields().end());
    b.layout().zero_template = b.place_list(zero);
    b.place_list(Text::InProgress, {{0, 18, "IN PROGRESS"}});
    b.place_list(Text::Completed, {{0, 18, "COMPLETED  "}});
    b.place_list(Text::Aborted, {{0, 18, "ABORTED    "}});
    b.place_list(Text::HaltOperation, {
                                          {8, 55, "[[ HALT OPERATION ]]"},
                                          {9, 59, "1 : Test end"},
                                          {10, 59, "2 : Continue"},
                                          {11, 59, "3 : Retry"},
                                      });
}

} // namespace framework::control
