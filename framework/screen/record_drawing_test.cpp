/*
 * Drives the record list drawing of AH=00h inside a started model program and checks the two steps
 * around the draw: the display switch before it and the break poll after it. Each case takes a new
 * reference model, changes one variant, and prepares switches, flags and the list from within the
 * program body before calling `draw`. Expectations inside the body cover what the draw left
 * behind; those after `run_until_idle` cover what the program did next. A break can leave the body
 * in the middle of `draw`, so a local flag set after the call records whether it came back.
 */
#include "framework/screen/record_drawing.h"

#include <string>

#include <gtest/gtest.h>

#include "framework/image/variables.h"
#include "framework/program/program_testing.h"
#include "framework/screen/display_off.h"
#include "framework/screen/screen_testing.h"

namespace framework::screen {
namespace {

using testing::Cursor;

// INT 16H returns the scan code in the high byte and the character in the low byte, so an Alt
// combination has 00h below its scan code.
constexpr std::uint16_t kAltV = 0x2F00;
constexpr std::uint16_t kKeyX = 0x2D78;
// One record (row 2, column 5, length 2) and an end record whose third byte, the length, is 0. The
// size is given because the text holds zero bytes, and the literal is split so that A and B are
// not read as further hex digits of the escape.
const std::string kList("\x02\x05\x02" "AB" "\x00\x00\x00", 8);
// The first record has length 0, which ends the walk at once: the "CD" record behind it must not
// be reached.
const std::string kEmptyList("\x02\x05\x00" "\x03\x00\x02" "CD" "\x00\x00\x00", 10);

std::uint16_t place_list(ModelProgram& p, const std::string& list)
{
    const std::uint16_t at = testing::scratch(p);
    p.image().set_text(at, list);
    return at;
}

// Goes through the service call and not straight to `show_records`; the program's own registers
// supply the DS through which the list is read. With a break request pending this need not return.
void draw(ModelProgram& p, std::uint16_t list)
{
    machine::Registers r = p.regs();
    r.ah = 0x00;
    r.bx = list;
    testing::call(p, r);
}

// AH=01h only looks at the key and leaves it in the buffer, so the draw that follows still finds
// it. ZF clear means a key is there.
bool key_waiting(ModelProgram& p)
{
    machine::Registers r;
    r.ah = 0x01;
    p.interrupt(0x16, r);
    return !r.zf();
}

// The break poll comes last: a flag the program polls aborts to the menu level (TASK SELECT at level 0, whose
// main menu then shows), unless the no-break-check byte holds it off.
TEST(RecordDrawing, BreakPollAfterTheDraw)
{
    // `list` is a reference, so the body can tell by address which of the two constants a case
    // uses.
    const struct {
        const char* what;
        BreakPoll poll;
        std::uint16_t flag;
        std::uint8_t no_break_check;
        const std::string& list;
        bool aborts;
    } cases[] = {
        {"Ctrl+Break aborts", BreakPoll::Both, vars::kCtrlBreakFlag, 0, kList, true},
        {"SysReq aborts", BreakPoll::Both, vars::kSysReqFlag, 0, kList, true},
        {"an empty list still polls", BreakPoll::Both, vars::kCtrlBreakFlag, 0, kEmptyList, true},
        {"SysReq is not polled by the Ctrl+Break-only form", BreakPoll::CtrlBreakOnly, vars::kSysReqFlag, 0, kList,
         false},
        {"the no-break-check byte holds the poll off", BreakPoll::Both, vars::kCtrlBreakFlag, 1, kList, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ModelData model = framework::testing::reference_model();
        model.variants.break_poll = c.poll;
        bool returned = false;
        // Saved outside the body, as the flag is read from memory after the program has moved on
        // and `p` is out of reach.
        std::uint32_t vars_base = 0;
        auto s = framework::testing::start_body(model, framework::testing::reference_machine(), [&](ModelProgram& p) {
            vars_base = p.vars().base();
            testing::fill_screen(p);
            p.header(HeaderSlot::DspOff).set_byte(kNoBreakCheck, c.no_break_check);
            p.vars().set_byte(c.flag, 1);
            draw(p, place_list(p, c.list));
            // Reached only when the poll lets the draw return; an abort leaves `returned` false
            // and skips the screen check below.
            returned = true;
            EXPECT_EQ(testing::screen_text(p, 2, 5, 2), &c.list == &kList ? "AB" : "..");
        });
        s->run_until_idle();
        EXPECT_EQ(s->fault(), "");
        EXPECT_EQ(returned, !c.aborts);
        EXPECT_EQ(s->screen().contains("DIAGNOSTICS MENU :"), c.aborts);
        // An abort uses up its flag, while a flag that was not polled or was held off stays 1.
        EXPECT_EQ(s->machine().memory().peek(vars_base + c.flag), c.aborts ? 0 : 1);
    }
}

// In the line test the draw first reads every key typed: Alt+V switches the display off (a blank graphics page,
// no records drawn) and on again (an empty text screen), other keys are dropped.
TEST(RecordDrawing, DisplayOffInTheLineTest)
{
    // The state word is switched by complement, 0000h to FFFFh and back, and the video mode
    // changes only at that moment. A case that starts with FFFFh written directly is therefore
    // "off" while still in mode 03h. With the disable word set, Alt+V still switches state and
    // mode, but the records are drawn all the same.
    const struct {
        const char* what;
        bool display_key;
        char run_mode;
        std::uint16_t disable;
        std::uint16_t state_before;
        std::uint16_t key;
        bool drawn;
        std::uint16_t state_after;
        bool key_left;
        std::uint8_t mode_after;
    } cases[] = {
        {"Alt+V switches the display off", true, '2', 0, 0x0000, kAltV, false, 0xFFFF, false, 0x12},
        {"while off, other keys are dropped", true, '2', 0, 0xFFFF, kKeyX, false, 0xFFFF, false, 0x03},
        {"Alt+V switches it on again", true, '2', 0, 0xFFFF, kAltV, true, 0x0000, false, 0x03},
        {"the disable word keeps the output", true, '2', 1, 0x0000, kAltV, true, 0xFFFF, false, 0x12},
        {"outside the line test no key is read", true, '0', 0, 0xFFFF, kAltV, true, 0xFFFF, true, 0x03},
        {"a program without the step", false, '2', 0, 0xFFFF, kAltV, true, 0xFFFF, true, 0x03},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ModelData model = framework::testing::reference_model();
        model.variants.line_test_display_key = c.display_key;
        bool checked = false;
        auto s = framework::testing::start_body(model, framework::testing::reference_machine(), [&](ModelProgram& p) {
            p.header(HeaderSlot::Type).set_byte(0, static_cast<std::uint8_t>(c.run_mode));
            machine::RecordView switches = p.header(HeaderSlot::DspOff);
            switches.set_word(kDisplayOffDisable, c.disable);
            switches.set_word(kDisplayOffState, c.state_before);
            testing::fill_screen(p);
            // Holds the body here until the key pressed from outside has arrived; a draw made
            // earlier would find an empty buffer.
            while (!key_waiting(p)) {}
            draw(p, place_list(p, kList));
            // The teletype moves the cursor in text and graphics modes alike.
            EXPECT_EQ(testing::cursor(p) == (Cursor{2, 7}), c.drawn);
            EXPECT_EQ(switches.word(kDisplayOffState), c.state_after);
            // The draw empties the buffer only when its key step runs, so a key still waiting
            // shows that the step was passed over.
            EXPECT_EQ(key_waiting(p), c.key_left);
            const std::uint8_t mode = p.machine().view(machine::bda::kSegment, machine::bda::kVideoMode).byte(0);
            EXPECT_EQ(mode, c.mode_after);
            // Text cells can be compared only in the text mode; the case that draws in mode 12h is
            // covered by the cursor position alone.
            if (c.drawn && mode == 0x03) {
                EXPECT_EQ(testing::screen_text(p, 2, 5, 2), "AB");
                // A changed state with mode 03h means the display was just switched on: the mode
                // set wiped the fill, so the corner cell is blank and no longer a dot.
                const bool restored = c.state_before != c.state_after;
                EXPECT_EQ(testing::screen_text(p, 0, 0, 1), restored ? " " : ".") << "the text screen comes back empty";
            }
            checked = true;
        });
        // The first run brings the body to its wait loop, the key is then pressed, and the second
        // run carries the body to its end.
        s->run_until_idle();
        s->press(c.key);
        s->run_until_idle();
        EXPECT_EQ(s->fault(), "");
        // Without this, a body that never got as far as its expectations would pass unnoticed.
        EXPECT_TRUE(checked);
    }
}

} // namespace
} // namespace framework::screen
