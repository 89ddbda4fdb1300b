#include "framework/screen/record_drawing.h"

#include "framework/breaks/break_keys.h"
#include "framework/image/variables.h"
#include "framework/program/model_program.h"
#include "framework/screen/display_off.h"
#include "framework/screen/screen_service.h"
#include "framework/screen/video_calls.h"

namespace framework::screen {

namespace {

constexpr std::uint16_t kAltV = 0x2F00;
constexpr std::uint8_t kTextMode = 0x03;
constexpr std::uint8_t kPlainAttribute = 0x07;
constexpr std::uint8_t kRecordWrap = 80;
constexpr std::uint8_t kRunWrap = 70;

// Reads every key waiting; the last one, or 0 with none.
std::uint16_t drain_keys(ModelProgram& p)
{
    std::uint16_t last = 0;
    for (;;) {
        machine::Registers look;
        look.ah = 0x01;
        p.interrupt(0x16, look);
        if (look.zf()) return last;
        machine::Registers read;
        read.ah = 0x00;
        p.interrupt(0x16, read);
        last = read.ax;
    }
}

void toggle_display(ModelProgram& p, machine::RecordView& switches)
{
    const auto state = static_cast<std::uint16_t>(~switches.word(kDisplayOffState));
    switches.set_word(kDisplayOffState, state);
    if (state) blank_display_by_variant(p);
    else video::set_mode(p, kTextMode); // the text screen comes back empty; the next screens redraw it
}

// The line test's step before a draw: the operator's Alt+V switches the display, other keys typed meanwhile are
// dropped. True when the display is off and nothing is to be drawn.
bool display_held_off(ModelProgram& p, std::uint16_t ds)
{
    if (!p.variants().line_test_display_key || p.run_mode() != '2') return false;
    const std::uint16_t last = drain_keys(p);
    auto switches = display_off_switches(p, ds);
    if (!switches) return false;
    if (last == kAltV) toggle_display(p, *switches);
    return switches->word(kDisplayOffDisable) == 0 && switches->word(kDisplayOffState) != 0;
}

void draw_list(ModelProgram& p, std::uint16_t ds, std::uint16_t list)
{
    machine::Machine& m = p.machine();
    std::uint16_t at = list;
    // A list that never ends within its segment is not a list: stop after one round of the segment.
    for (std::uint32_t walked = 0; walked < 0x10000;) {
        const std::uint8_t length = m.read8(ds, static_cast<std::uint16_t>(at + 2));
        if (length == 0) return;
        video::set_cursor(p, m.read8(ds, at), m.read8(ds, static_cast<std::uint16_t>(at + 1)));
        for (std::uint8_t i = 0; i < length; ++i)
            video::teletype(p, m.read8(ds, static_cast<std::uint16_t>(at + 3 + i)));
        at = static_cast<std::uint16_t>(at + 3 + length);
        walked += 3u + length;
    }
}

bool break_check_held(ModelProgram& p, std::uint16_t ds)
{
    const auto switches = display_off_switches(p, ds);
    return switches && switches->byte(kNoBreakCheck) != 0;
}

} // namespace

void show_records(ModelProgram& p, std::uint16_t segment, std::uint16_t list)
{
    if (!display_held_off(p, segment)) draw_list(p, segment, list);
    if (!break_check_held(p, segment)) breaks::check_break_request(p);
}

void scr_show_record_attr(ModelProgram& p, const machine::Registers& r)
{
    machine::Machine& m = p.machine();
    machine::RecordView v = service_vars(p, r.ds);
    std::uint8_t row = r.dh, column = r.dl, wrap = kRunWrap;
    std::uint16_t text = r.bx, count = r.cx;
    switch (r.al) {
    case 0:
    case 1:
        // The attribute is taken before the record's own row and column fill DH and DL.
        v.set_byte(vars::kRecordAttribute, r.al == 1 ? r.dl : kPlainAttribute);
        row = m.read8(r.ds, r.bx);
        column = m.read8(r.ds, static_cast<std::uint16_t>(r.bx + 1));
        count = m.read8(r.ds, static_cast<std::uint16_t>(r.bx + 2));
        text = static_cast<std::uint16_t>(r.bx + 3);
        wrap = kRecordWrap;
        break;
    case 2: v.set_byte(vars::kRecordAttribute, kPlainAttribute); break;
    default: return;
    }
    v.set_byte(vars::kWrapColumn, wrap);
    const std::uint8_t attribute = v.byte(vars::kRecordAttribute);
    for (std::uint16_t i = 0; i < count; ++i) {
        video::set_cursor(p, row, column);
        video::put_char_attr(p, m.read8(r.ds, static_cast<std::uint16_t>(text + i)), attribute);
        if (++column == wrap) {
            column = 0;
            ++row;
        }
    }
}

} // namespace framework::screen
