/*
 * Runs the operator's top-level loop: it draws the frame, shows the main menu and passes the item
 * chosen to a test, a utility, a child program or a screen drawn here, until EXIT is chosen. Mode
 * '1' gets a short user menu, the other modes the full one; start option 'S' drops EXIT from both,
 * and the loop then has no return. The menu shown, its item count and action_of must agree, since
 * the item's position alone selects the action. Work that draws over the menus is mostly bracketed
 * by a save and a restore of the screen.
 */
#include "olderframework/menus/diagnostics_menu.h"

#include <cstdio>
#include <string>

#include "olderframework/child/child_menu.h"
#include "olderframework/control/test_loop.h"
#include "olderframework/editor/item_editor.h"
#include "olderframework/errorlog/log_utilities.h"
#include "olderframework/image/test_record.h"
#include "olderframework/loader/disk_utilities.h"
#include "olderframework/loader/loader.h"
#include "olderframework/menus/test_menu.h"
#include "olderframework/program/old_program.h"
#include "olderframework/screen/bios_calls.h"
#include "olderframework/screen/screen_calls.h"

namespace olderframework::menus {

namespace {

std::string help_line()
{
    // Bytes 18h to 1Bh are the up, down, right and left arrows of the PC text character set.
    return std::string(" \x18\x19\x1A\x1B") + ":Selects item  Enter:Moves between item  Esc:Escape ";
}

void draw_frame(OldProgram& p)
{
    bios::clear_rect(p, 0, 0, 24, 79, 0x70);
    screen::draw_box(p, 1, 1, 4, 78, 0x0F);
    screen::show(p, 2, 18, 0x0F, p.model().title);
    std::string version = p.model().version_line;
    // The four characters at kVersion take the place of "X.XX"; a line without that placeholder is
    // shown as it stands.
    if (const auto at = version.find("X.XX"); at != std::string::npos)
        version.replace(at, 4, p.data(header::kVersion).text(0, 4));
    screen::show(p, 3, 18, 0x0F, version);
    screen::show(p, 23, 12, 0x7A, help_line());
}

void run_option_menu(OldProgram& p)
{
    // No answer or item 4 leaves, with the current item put back to 1 first. After another choice
    // the window is closed at the bottom of the loop and opened again in the next round.
    for (;;) {
        screen::open_menu(p, Menu::Option);
        const std::optional<int> item = screen::run_menu(p, Menu::Option);
        if (!item || *item == 4) {
            screen::close_window(p);
            screen::set_current(p, Menu::Option, 1);
            return;
        }
        if (*item == 1) {
            loader::run_child_program(p, "OPT     EXE", std::nullopt);
        } else if (*item == 2) {
            screen::save_screen(p);
            child::run_child_process_menu(p);
            screen::restore_screen(p);
        } else if (*item == 3) {
            for (;;) {
                screen::open_menu(p, Menu::TestItemEdit);
                const std::optional<int> edit = screen::run_menu(p, Menu::TestItemEdit);
                if (!edit || *edit == 4) {
                    screen::close_window(p);
                    break;
                }
                screen::save_screen(p);
                // Items 1, 2 and 3 become 0, 2 and 3: the value 1 is skipped, so the item number
                // cannot be passed on directly.
                editor::run_test_item_editor(p, *edit == 1 ? 0 : *edit == 2 ? 2 : 3);
                screen::restore_screen(p);
                screen::close_window(p);
            }
        }
        screen::close_window(p);
    }
}

// The actions of the menu's items by the item shown.
enum class Action { Test, Running, Disk, Log, Config, Setup, Adjust, Option, Exit };

Action action_of(OldProgram& p, int item, int count)
{
    // EXIT is the last position, whatever its printed 99: in the full menu count is 9 and item 9
    // exits. Under 'S' count is 8 and item 8 is OPTION, hence the second test.
    if (item == count && p.vars().byte(vars::kStartOption) != 'S') return Action::Exit;
    if (p.mode() == '1') {
        static constexpr Action kUser[] = {Action::Test, Action::Config, Action::Setup};
        return kUser[item - 1];
    }
    static constexpr Action kCe[] = {Action::Test,   Action::Running, Action::Disk,   Action::Log,
                                     Action::Config, Action::Setup,   Action::Adjust, Action::Option};
    // The index is not range-checked, so both tables must keep the order of diagnostics_items:
    // item 3 is Disk here but Setup in the user table.
    return kCe[item - 1];
}

} // namespace

void show_system_configuration(OldProgram& p)
{
    machine::Machine& m = p.machine();
    // The BIOS equipment word. For example 4263h shows two floppy drives (bit 6, plus one), one
    // async adapter (bits 9 to 11), one printer adapter (bits 14 and 15) and a co-processor (bit
    // 1).
    const std::uint16_t equipment = m.view(0x40, 0x10).word(0);
    machine::Registers r = p.regs();
    p.interrupt(0x12, r);
    const std::uint16_t base = r.ax;
    // Port 70h selects the CMOS byte that port 71h then reads, so each write must come before its
    // read. Bytes 00h (low) and 0Ch (high) make 0C00h, shown as 3072KB.
    m.out8(0x70, 0x17);
    const std::uint8_t low = m.in8(0x71);
    m.out8(0x70, 0x18);
    const std::uint16_t extended = static_cast<std::uint16_t>(m.in8(0x71) << 8 | low);
    char line[64];
    screen::open_window(p, 8, 29, 21, 65, 0x5F);
    screen::show(p, 9, 35, 0x5F, "[ SYSTEM CONFIGURATION ]");
    int row = 11;
    const auto put = [&](const std::string& text) { screen::show(p, static_cast<std::uint8_t>(row++), 31, 0x5F, "* - " + text); };
    put("BIOS ROM VERSION = " + m.view(0xFE00, 0x0008).text(0, 5));
    std::snprintf(line, sizeof line, "%03u", static_cast<unsigned>(base % 1000));
    put(std::string(line) + "KB MEMORY");
    put(std::to_string(((equipment >> 6) & 1) + 1) + " FLOPPY DISK DRIVE(S)");
    put(std::to_string((equipment >> 9) & 7) + " ASYNC ADAPTER");
    put(std::to_string(p.vars().byte(vars::kHardDisks)) + " HARD DISK DRIVE(S)");
    put(std::to_string((equipment >> 14) & 3) + " PRINTER ADAPTER");
    std::snprintf(line, sizeof line, "%5u", static_cast<unsigned>(extended));
    put(std::string(line) + "KB EXPANSION MEMORY");
    put(std::to_string((equipment >> 1) & 1) + " MATH CO-PROCESSOR");
    // A one-item menu on an empty record: Enter or Esc.
    machine::RecordView s = p.data(data::kScratch);
    // Row 20, column 64, attribute and an empty text with its closing zero; the '$' right behind
    // it ends the list, in the record form lay_menus writes.
    s.set_byte(0, 20);
    s.set_byte(1, 64);
    s.set_byte(2, 0x5F);
    s.set_byte(3, 0);
    s.set_byte(4, '$');
    machine::Registers sel = p.regs();
    sel.ah = 0x10;
    sel.es = p.data_segment();
    sel.bx = data::kScratch;
    sel.al = 1;
    // The registers coming back are not read: whichever key ends the menu, the window is closed.
    p.interrupt(0x51, sel);
    screen::close_window(p);
}

void run_setup(OldProgram& p)
{
    screen::save_screen(p);
    // F000:E020 holds a far pointer, offset word first and segment second, so word 2 is passed
    // before word 0. BX and DS are taken from the record before the call.
    const machine::RecordView entry = p.machine().view(0xF000, 0xE020);
    machine::Registers r = p.regs();
    r.bx = p.record().word(record::kSetupValue);
    r.ds = p.record().word(record::kWorkSegment);
    p.machine().call({entry.word(2), entry.word(0)}, r, p.model().name + " SETUP");
    bios::set_cursor_shape(p, bios::kCursorHidden);
    screen::restore_screen(p);
}

void run_diagnostics_menu(OldProgram& p)
{
    p.record().set_word(record::kPassCount, 0);
    p.record().set_byte(record::kType, static_cast<std::uint8_t>(p.mode()));
    machine::Registers reset = p.regs();
    reset.ah = 0x00;
    reset.dl = 0;
    // INT 13h with AH = 0 and DL = 0 resets the floppy system once, before the first menu.
    p.interrupt(0x13, reset);
    const bool user = p.mode() == '1';
    const bool exit = p.vars().byte(vars::kStartOption) != 'S';
    const Menu menu = user ? (exit ? Menu::DiagnosticsUser : Menu::DiagnosticsUserShort)
                           : (exit ? Menu::Diagnostics : Menu::DiagnosticsShort);
    const int count = user ? 3 + (exit ? 1 : 0) : 8 + (exit ? 1 : 0);
    for (;;) {
        draw_frame(p);
        screen::open_menu(p, menu);
        const std::optional<int> item = screen::run_menu(p, menu);
        screen::close_window(p);
        // Without a choice the frame and menu are simply drawn again; only the EXIT item leaves.
        if (!item) continue;
        bios::clear_rect(p, 23, 0, 23, 79, 0x70);
        p.vars().set_word(vars::kErrorCount, 0);
        p.record().set_word(record::kPassCount, 0);
        // The position on the menu shown is stored, not the action: 2 means the system
        // configuration in user mode and the running test otherwise.
        p.record().set_byte(record::kMenuItem, static_cast<std::uint8_t>(*item));
        const Action action = action_of(p, *item, count);
        switch (action) {
        case Action::Exit: return;
        case Action::Test:
            if (user) control::run_user_test(p);
            else run_test_menu(p);
            break;
        case Action::Running: control::run_running_test(p); break;
        case Action::Disk: loader::run_disk_utilities(p); break;
        case Action::Log:
            screen::save_screen(p);
            errorlog::run_log_utilities(p);
            screen::restore_screen(p);
            break;
        case Action::Config: show_system_configuration(p); break;
        case Action::Setup: run_setup(p); break;
        case Action::Adjust: loader::run_child_program(p, "ULVMOR  EXE", std::nullopt); break;
        case Action::Option: run_option_menu(p); break;
        }
        // If list mode is set after an action, its overlays are released and the flag cleared
        // before the next menu. EXIT returns above and does not pass here.
        if (p.vars().byte(vars::kListMode)) {
            loader::release_run_overlays(p);
            p.vars().set_byte(vars::kListMode, 0);
        }
    }
}

} // namespace olderframework::menus
