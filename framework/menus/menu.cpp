/*
 * Draws a menu as a run of text records, moves a highlight over them with the cursor keys and
 * returns the item chosen. The count, cursor, first record and mode are kept in the program's
 * variables, where the drawing, the loop/stop form and the break path read them, so `run_menu`
 * stores them before it draws or waits. A break met during the key wait does not return to the
 * caller: it saves the cursor for the current menu level and leaves through the control interrupt.
 */
#include "framework/menus/menu.h"

#include "framework/breaks/break_keys.h"
#include "framework/control/test_control_service.h"
#include "framework/image/sys_parameter.h"
#include "framework/image/variables.h"
#include "framework/program/model_program.h"
#include "framework/screen/screen_calls.h"
#include "machine/core/signals.h"

namespace framework::menus {

namespace {

constexpr std::uint8_t kItemAttribute = 0x07;
constexpr std::uint8_t kHighlight = 0x70;

void draw_items(ModelProgram& p)
{
    machine::RecordView v = p.vars();
    const std::uint8_t count = v.byte(vars::kMenuCount);
    const std::uint8_t cursor = v.byte(vars::kMenuCursor);
    std::uint16_t record = v.word(vars::kMenuFirst);
    for (std::uint8_t k = 1; k <= count; ++k) {
        v.set_byte(vars::kMenuCounter, k);
        screen::show_record_attr(p, record, k == cursor ? kHighlight : kItemAttribute);
        // A record is three header bytes, the third being the text length, then the text. A
        // 24-character item thus puts the next one 27 bytes on, and the items must lie back to
        // back.
        record = static_cast<std::uint16_t>(record + 3 + p.image(record).byte(2));
    }
}

// The current level's cursor keeper takes the menu's cursor, so the menu comes back where it was.
void keep_cursor(ModelProgram& p)
{
    const std::uint8_t cursor = p.vars().byte(vars::kMenuCursor);
    machine::RecordView sys = p.sys();
    switch (sys.byte(sys::kMenuLevel)) {
    // This keeper holds the plain item number, while the next two hold a character, which
    // `run_test_select` turns back with `cursor_number`.
    case sys::kLevelTaskSelect: sys.set_byte(sys::kTaskItem, cursor); break;
    case sys::kLevelTestSelect: sys.set_byte(sys::kTestSelectCursor, cursor_char(cursor)); break;
    case sys::kLevelSubTestSel: sys.set_byte(sys::kSubTestCursor, cursor_char(cursor)); break;
    default: p.vars().set_byte(vars::kFddUtilitiesCursor, cursor); break;
    }
}

[[noreturn]] void abort_menu(ModelProgram& p)
{
    // In the loop/stop form the cursor is a row of the form, not an item of the level's menu, so
    // the keeper is left alone.
    if (p.vars().byte(vars::kMenuMode) != static_cast<std::uint8_t>(MenuMode::LoopStopForm)) keep_cursor(p);
    machine::Registers r = p.regs();
    r.ah = 0x04;
    p.interrupt(control::kVector, r);
    // The interrupt has to leave this code for good; a return would break the `[[noreturn]]`
    // promise, so it becomes a fault.
    throw machine::MachineFault("INT 50H AH=04h came back");
}

// INT 10H AH=01h takes the first scan line in CH and the last in CL.
void set_cursor_shape(ModelProgram& p, std::uint16_t shape)
{
    machine::Registers r;
    r.ah = 0x01;
    r.cx = shape;
    p.interrupt(0x10, r);
}

// The form's answer under the cursor flips (1 -> 2, anything else -> 1) and its item shows it in the last six
// characters of its text.
void toggle_loop_stop(ModelProgram& p, std::uint8_t cursor)
{
    machine::RecordView sys = p.sys();
    const std::uint16_t field = cursor == 1 ? sys::kTestLoop : sys::kErrorStop;
    const std::uint8_t now = sys.byte(field) == 1 ? 2 : 1;
    sys.set_byte(field, now);
    std::uint16_t record = p.vars().word(vars::kMenuFirst);
    // The second answer's record is found by stepping over the first one.
    if (cursor == 2) record = static_cast<std::uint16_t>(record + 3 + p.image(record).byte(2));
    const std::uint8_t length = p.image(record).byte(2);
    // With a text this short the answer is still changed, but there is no room to show it.
    if (length < 6) return;
    // In a 30-character text this overwrites characters 24 to 29. Both words are padded to six, so
    // nothing of the old answer stays.
    p.image(static_cast<std::uint16_t>(record + 3 + length - 6)).set_text(0, now == 1 ? "YES   " : "NO    ");
}

} // namespace

// Bit 5 of CH (the 20h) turns the cursor off.
void hide_cursor(ModelProgram& p) { set_cursor_shape(p, 0x202F); }
void show_cursor(ModelProgram& p) { set_cursor_shape(p, 0x0E0F); }

// AH=01h only looks at the key buffer and clears ZF when a key is there; AH=00h then takes that
// key. Reading without the poll would block and keep the break flag from being seen. A waiting key
// is handled before the flag.
std::uint16_t wait_menu_key(ModelProgram& p)
{
    for (;;) {
        machine::Registers poll;
        poll.ah = 0x01;
        p.interrupt(0x16, poll);
        if (!poll.zf()) {
            machine::Registers read;
            read.ah = 0x00;
            p.interrupt(0x16, read);
            if (read.ax == kKeyCtrlC) abort_menu(p);
            return read.ax;
        }
        // SysReq is not polled in menus.
        machine::RecordView v = p.vars();
        if (v.byte(vars::kCtrlBreakFlag)) {
            // Cleared first because `abort_menu` does not come back; a flag left set would abort
            // the next menu as soon as it waits.
            v.set_byte(vars::kCtrlBreakFlag, 0);
            abort_menu(p);
        }
    }
}

std::uint8_t run_menu(ModelProgram& p, std::uint8_t count, std::uint8_t cursor, std::uint16_t first, MenuMode mode)
{
    machine::RecordView v = p.vars();
    // A keeper can hold anything (a menu of 16 items keeps ':' to '@'): the cursor stays a number in range.
    if (cursor < 1 || cursor > count) cursor = 1;
    v.set_byte(vars::kMenuCount, count);
    v.set_byte(vars::kMenuCursor, cursor);
    v.set_word(vars::kMenuFirst, first);
    v.set_byte(vars::kMenuMode, static_cast<std::uint8_t>(mode));
    // The cursor is still hidden when the menu returns; a caller that needs it calls
    // `show_cursor`.
    hide_cursor(p);
    for (;;) {
        draw_items(p);
        for (bool redraw = false; !redraw;) {
            const std::uint16_t key = wait_menu_key(p);
            const std::uint8_t at = v.byte(vars::kMenuCursor);
            switch (key) {
            case kKeyUp:
                // The cursor wraps at both ends: in a menu of 10, up from 1 gives 10 and down from
                // 10 gives 1.
                v.set_byte(vars::kMenuCursor, at <= 1 ? count : static_cast<std::uint8_t>(at - 1));
                redraw = true;
                break;
            case kKeyDown:
                v.set_byte(vars::kMenuCursor, at >= count ? 1 : static_cast<std::uint8_t>(at + 1));
                redraw = true;
                break;
            case kKeyLeft:
            case kKeyRight:
                if (mode == MenuMode::LoopStopForm) {
                    toggle_loop_stop(p, at);
                    redraw = true;
                }
                break;
            case kKeyEnter: return at;
            case kKeyEsc: return kEscape;
            case kKeyShiftR:
                if (mode == MenuMode::Main) return kShiftR;
                break;
            default: break;
            }
        }
    }
}

} // namespace framework::menus
