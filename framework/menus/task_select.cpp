/*
 * Runs the main menu and the test group menu, each as a routine that ends by jumping to another
 * routine or leaving the program. What was chosen is passed on in the system parameters: the menu
 * level, the cursor keepers, the item character and the test group. They are therefore written
 * before the jump, and a menu that is entered again finds its cursor there.
 */
#include "framework/menus/task_select.h"

#include <algorithm>

#include "framework/errorlog/error_log.h"
#include "framework/sysconfig/system_configuration.h"
#include "framework/image/sys_parameter.h"
#include "framework/media/parameter_sets.h"
#include "framework/menus/menu.h"
#include "framework/program/model_program.h"
#include "framework/screen/screen_calls.h"
#include "framework/startup/startup.h"
#include "framework/subtest/subtest_select.h"
#include "machine/bios/rom.h"

namespace framework::menus {

namespace {

constexpr std::uint8_t kMainItems = 10;
constexpr std::size_t kFirstMainItem = 3; // records before it: title, version, "DIAGNOSTICS MENU :"
constexpr std::size_t kFirstTestItem = 3;

// Counts the last two entries too, the retry count and the exit, which `run_test_select`
// recognises by their place.
std::uint8_t test_item_count(const ModelProgram& p)
{
    return static_cast<std::uint8_t>(p.model().test_menu_items.size());
}

// The jumps do not come back, which is why the cases carry no break.
[[noreturn]] void run_main_item(ModelProgram& p, std::uint8_t item)
{
    switch (item) {
    case 1: p.jump(Routine::TestSelect);
    case 2: // hard disk format
    case 4: // head cleaning
    case 7: // FDD UTILITIES
        // The three items share this routine; the item character stored by `run_task_select` is
        // what still tells them apart.
        p.jump(Routine::ComFileLoad);
    case 5:
        errorlog::run_log_utilities(p);
        p.jump(Routine::TaskSelect);
    case 8:
        sysconfig::show_system_configuration(p);
        p.jump(Routine::TaskSelect);
    case 9:
        show_cursor(p);
        startup::exit_to_dos(p);
    case 6: p.factory_modes().start_running_test(p);
    // The item shown as "0 - SETUP" is the tenth in the list, so its number is 10, not 0.
    case 10:
        run_rom_setup(p);
        p.jump(Routine::TaskSelect);
    default: // 3 has no action
        p.jump(Routine::TaskSelect);
    }
}

} // namespace

void run_rom_setup(ModelProgram& p)
{
    machine::Registers r = p.regs();
    // ES:BP points to the start of the buffer segment, and CX carries the setup size of this
    // model.
    r.es = p.sys().word(sys::kBufferSegment);
    r.bp = 0;
    r.cx = p.variants().setup_size;
    machine::CodeAddress setup{machine::rom::kBase >> 4, machine::rom::kSetupEntry};
    // In this form the ROM holds a far pointer to the entry, offset word first and segment word
    // second, and DS is set to the ROM segment for the call. Otherwise the fixed entry offset is
    // used and DS stays as it was.
    if (p.variants().setup_entry == SetupEntry::FarPointer) {
        const machine::RecordView pointer = p.machine().view(machine::rom::kBase >> 4, machine::rom::kSetupPointer);
        setup = {pointer.word(2), pointer.word(0)};
        r.ds = machine::rom::kBase >> 4;
    }
    p.machine().call(setup, r, p.model().name + " SETUP");
}

void run_task_select(ModelProgram& p)
{
    machine::RecordView sys = p.sys();
    // Set before the menu waits for a key, because a break picks the cursor keeper by this level.
    sys.set_byte(sys::kMenuLevel, sys::kLevelTaskSelect);
    sys.set_byte(sys::kMenuItemChar, 0);
    machine::RecordView tc = p.tc();
    tc.set_word(tc::kErrorCount, 0);
    tc.set_word(tc::kPassCount, 0);
    screen::clear_screen(p);
    sys.set_byte(sys::kRunModeCopy, static_cast<std::uint8_t>(p.run_mode()));
    if (p.run_mode() == '2' || p.run_mode() == '3') p.factory_modes().end_list_run(p);

    media::restore_144mb_media_mode(p);
    screen::show(p, p.text(Text::MainMenu));
    const std::uint8_t choice = run_menu(p, kMainItems, sys.byte(sys::kTaskItem),
                                         p.record(Text::MainMenu, kFirstMainItem), MenuMode::Main);
    if (choice == kEscape) startup::exit_to_dos(p);
    if (choice == kShiftR) {
        p.factory_modes().edit_running_test_list(p);
        p.jump(Routine::TaskSelect);
    }
    // Done after Esc and Shift+R have left, so the choice is 1 to 10. Item 4 gives '4'; item 10
    // (0Ah) gives 3Ah, which is ':', while the keeper below still gets 10.
    sys.set_byte(sys::kMenuItemChar, static_cast<std::uint8_t>(choice | 0x30));
    sys.set_byte(sys::kTaskItem, static_cast<std::uint8_t>(choice & 0x0F));
    run_main_item(p, choice);
}

void run_test_select(ModelProgram& p)
{
    machine::RecordView sys = p.sys();
    sys.set_byte(sys::kMenuLevel, sys::kLevelTestSelect);
    media::restore_144mb_media_mode(p);
    screen::clear_screen(p);
    screen::show(p, p.text(Text::TestMenu));
    screen::show(p, p.text(Text::KeyHelp));
    const std::uint8_t count = test_item_count(p);
    const std::uint8_t choice = run_menu(p, count, cursor_number(sys.byte(sys::kTestSelectCursor)),
                                         p.record(Text::TestMenu, kFirstTestItem), MenuMode::Plain);
    // The last item is the exit and acts like Esc. The keeper goes back to '1', so the menu opens
    // on its first item next time.
    if (choice == kEscape || choice == count) {
        sys.set_byte(sys::kTestSelectCursor, '1');
        p.jump(Routine::TaskSelect);
    }
    sys.set_byte(sys::kTestGroup, choice);
    sys.set_byte(sys::kTestSelectCursor, cursor_char(choice));
    // With 13 items the retry count is item 12. The group and cursor were already stored above, so
    // the menu comes back on this item unless the variant puts both back to 1.
    if (choice == count - 1) {
        show_cursor(p);
        subtest::set_error_retry_count(p);
        hide_cursor(p);
        if (p.variants().retry_item_cursor == RetryItemCursor::BackToFirst) {
            sys.set_byte(sys::kTestSelectCursor, '1');
            sys.set_byte(sys::kTestGroup, 1);
        }
        p.jump(Routine::TestSelect);
    }
    const auto& refused = p.model().refused_test_items;
    // Refused items are listed by their position in the menu. The cursor has been kept by now, so
    // the menu is redrawn with the highlight still on the refused item.
    if (std::find(refused.begin(), refused.end(), choice) != refused.end()) p.jump(Routine::TestSelect);
    show_cursor(p);
    subtest::ask_test_options(p);
    hide_cursor(p);
    // The sub-test menu starts on its first item, whatever position an earlier group left in the
    // keeper.
    sys.set_byte(sys::kSubTestCursor, '1');
    p.jump(Routine::SubTestSel);
}

} // namespace framework::menus
