/*
 * Turns ordinary function calls into INT 51H requests: each wrapper copies the program's
 * registers, puts the function number in AH and its arguments in the other registers. Texts, menu
 * records and typed input travel through fixed places in the data segment, so a new call writes
 * over what the last one left in the scratch area or the input buffer. The whole-screen save and
 * restore go straight to the window stack without an interrupt. Menus are built from these pieces:
 * the window opens, its records are drawn, the selection runs, and the chosen item is stored as
 * the current one.
 */
#include "olderframework/screen/screen_calls.h"

#include <algorithm>

#include "olderframework/program/old_program.h"
#include "olderframework/screen/bios_calls.h"
#include "olderframework/screen/screen_service.h"

namespace olderframework::screen {

namespace {

// Starting from the program's registers keeps its segments in place. show_list() needs that, as it
// sets BX only and the service reads the records through DS.
machine::Registers call(OldProgram& p, std::uint8_t function)
{
    machine::Registers r = p.regs();
    r.ah = function;
    return r;
}

// The text starts at byte 3, after row, column and attribute. For "Exit" the zero is at 7 and the
// length is 8.
std::uint16_t record_length(OldProgram& p, std::uint16_t at)
{
    std::uint16_t n = 3;
    while (p.data(at).byte(n) != 0 && n < 0x200) ++n;
    return static_cast<std::uint16_t>(n + 1);
}

// Records vary in length, so item n is found by walking over those before it. n must be from 1 to
// the number of items, because the walk does not look for the closing '$'.
std::uint16_t item_record(OldProgram& p, Menu m, int n)
{
    std::uint16_t at = p.data(p.menus().at(m)).word(menu_window::kItems);
    for (int i = 1; i < n; ++i) at = static_cast<std::uint16_t>(at + record_length(p, at));
    return at;
}

} // namespace

void show(OldProgram& p, std::uint8_t row, std::uint8_t column, std::uint8_t attribute, std::string_view text)
{
    machine::RecordView s = p.data(data::kScratch);
    // Five bytes are kept back for row, column, attribute, the ending zero and the '$'. A longer
    // text is cut.
    const std::size_t n = std::min<std::size_t>(text.size(), data::kScratchBytes - 5);
    s.set_byte(0, row);
    s.set_byte(1, column);
    s.set_byte(2, attribute);
    for (std::size_t i = 0; i < n; ++i) s.set_byte(3 + static_cast<std::uint32_t>(i), static_cast<std::uint8_t>(text[i]));
    s.set_byte(3 + static_cast<std::uint32_t>(n), 0);
    // The '$' stands where a second record's row would be and ends the list after this one.
    s.set_byte(4 + static_cast<std::uint32_t>(n), '$');
    show_list(p, data::kScratch);
}

void show_list(OldProgram& p, std::uint16_t offset)
{
    machine::Registers r = call(p, 0x00);
    r.bx = offset;
    p.interrupt(0x51, r);
}

void open_window(OldProgram& p, std::uint8_t top, std::uint8_t left, std::uint8_t bottom, std::uint8_t right,
                 std::uint8_t attribute)
{
    machine::Registers r = call(p, 0x11);
    r.al = 1;
    r.ch = top;
    r.cl = left;
    r.dh = bottom;
    r.dl = right;
    r.bl = attribute;
    p.interrupt(0x51, r);
}

void close_window(OldProgram& p)
{
    machine::Registers r = call(p, 0x11);
    r.al = 2;
    p.interrupt(0x51, r);
}

void clear_screen(OldProgram& p)
{
    machine::Registers r = call(p, 0x0A);
    p.interrupt(0x51, r);
}

// This takes a place on the same stack as the windows, so saves and windows must be undone in
// reverse order.
void save_screen(OldProgram& p) { save_rect(p, 0, 0, 24, 79); }
void restore_screen(OldProgram& p) { restore_rect(p); }

// The window comes first, since its box blanks the whole rectangle and would wipe out texts
// already drawn.
void open_menu(OldProgram& p, Menu m)
{
    machine::RecordView w = p.data(p.menus().at(m));
    open_window(p, w.byte(menu_window::kTop), w.byte(menu_window::kLeft), w.byte(menu_window::kBottom),
                w.byte(menu_window::kRight), w.byte(menu_window::kAttribute));
    show_list(p, static_cast<std::uint16_t>(p.menus().at(m) + menu_window::kRecords));
}

std::optional<int> run_menu(OldProgram& p, Menu m)
{
    machine::RecordView w = p.data(p.menus().at(m));
    machine::Registers r = call(p, 0x10);
    // The menu function reads its records through ES, not DS as the record list function does.
    r.es = p.data_segment();
    r.bx = w.word(menu_window::kItems);
    r.al = w.byte(menu_window::kCurrent);
    p.interrupt(0x51, r);
    // FFh means no choice. The next run then starts on item 1 again.
    if (r.al == 0xFF) {
        w.set_byte(menu_window::kCurrent, 1);
        return std::nullopt;
    }
    w.set_byte(menu_window::kCurrent, r.al);
    return r.al;
}

// The window is closed whatever the answer, so the screen beneath comes back after Esc too.
std::optional<int> ask_menu(OldProgram& p, Menu m, int current)
{
    set_current(p, m, current);
    open_menu(p, m);
    const std::optional<int> answer = run_menu(p, m);
    close_window(p);
    return answer;
}

void set_current(OldProgram& p, Menu m, int item)
{
    p.data(p.menus().at(m)).set_byte(menu_window::kCurrent, static_cast<std::uint8_t>(item));
}

std::uint16_t item_text(OldProgram& p, Menu m, int n) { return static_cast<std::uint16_t>(item_record(p, m, n) + 3); }
// The title is the first record of the window's list, and its text follows the three leading
// bytes.
std::uint16_t title_text(OldProgram& p, Menu m)
{
    return static_cast<std::uint16_t>(p.menus().at(m) + menu_window::kRecords + 3);
}
// Changes the record only. The colour shows when the item is next drawn.
void set_item_attribute(OldProgram& p, Menu m, int n, std::uint8_t attribute)
{
    p.data(item_record(p, m, n)).set_byte(2, attribute);
}
std::uint8_t item_attribute(OldProgram& p, Menu m, int n) { return p.data(item_record(p, m, n)).byte(2); }

std::optional<std::string> input(OldProgram& p, std::uint16_t max, std::uint16_t options, std::string_view initial)
{
    machine::RecordView text = p.data(data::kInputText);
    const std::size_t n = std::min<std::size_t>(initial.size(), data::kInputBytes - 1);
    for (std::size_t i = 0; i < n; ++i) text.set_byte(static_cast<std::uint32_t>(i), static_cast<std::uint8_t>(initial[i]));
    text.set_byte(static_cast<std::uint32_t>(n), 0);
    machine::Registers r = call(p, 0x02);
    // The maximum shares CX with the option bits, so it must stay below 2000h.
    r.cx = static_cast<std::uint16_t>(options | max);
    p.interrupt(0x51, r);
    // The service leaves the length in the data segment for the program's own calls, with FFFFh
    // for an abandon.
    const std::uint16_t length = p.data(data::kInputLength).word(0);
    if (length == 0xFFFF) return std::nullopt;
    return text.text(0, length);
}

void wait_enter(OldProgram& p)
{
    // Enter gives an empty string, which still counts as a value and ends the loop. Only an
    // abandon gives nothing and asks again.
    while (!input(p, 0, kHiddenCursor)) {
    }
}

void wait_ticks(OldProgram& p, std::uint16_t ticks)
{
    machine::Registers r = call(p, 0x0E);
    r.bx = ticks;
    p.interrupt(0x51, r);
}

} // namespace olderframework::screen
