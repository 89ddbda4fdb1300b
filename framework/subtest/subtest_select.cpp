#include "framework/subtest/subtest_select.h"

#include <algorithm>

#include "framework/control/test_screen.h"
#include "framework/errorlog/error_log.h"
#include "framework/image/sys_parameter.h"
#include "framework/image/variables.h"
#include "framework/menus/menu.h"
#include "framework/program/model_program.h"
#include "framework/screen/screen_calls.h"

namespace framework::subtest {

namespace {

constexpr std::uint8_t kKeyboardGroup = 3;

std::uint8_t group_of(ModelProgram& p) { return p.sys().byte(sys::kTestGroup) & 0x0F; }

void draw_menu_screen(ModelProgram& p, std::uint8_t group)
{
    control::show_test_header(p);
    screen::show(p, p.text(Text::SubTestMenuLabel));
    screen::show(p, p.text(Text::KeyHelp));
    screen::show(p, p.layout().subtest_menus[group]);
}

bool refused(ModelProgram& p, std::uint8_t item)
{
    const auto& list = p.model().refused_subtests;
    return std::find(list.begin(), list.end(), item) != list.end();
}

// The form's items show the saved answers.
void set_form_text(ModelProgram& p, std::size_t record, std::uint8_t answer)
{
    p.image(static_cast<std::uint16_t>(p.record(Text::LoopStopItems, record) + 3))
        .set_text(0, answer == 1 ? "YES   " : "NO    ");
}

// The TEST LOOP / ERROR STOP form; false on Esc (the answers shown are kept either way).
bool run_loop_stop_form(ModelProgram& p)
{
    machine::RecordView sys = p.sys();
    machine::RecordView v = p.vars();
    screen::show(p, p.text(Text::LoopStopLabels));
    sys.set_byte(sys::kTestLoop, sys.byte(sys::kTestLoop) & 0x0F);
    sys.set_byte(sys::kErrorStop, sys.byte(sys::kErrorStop) & 0x0F);
    const std::uint8_t choice = menus::run_menu(p, 2, v.byte(vars::kFormCursor), p.record(Text::LoopStopItems, 0),
                                                menus::MenuMode::LoopStopForm);
    v.set_byte(vars::kFormLoop, sys.byte(sys::kTestLoop));
    v.set_byte(vars::kFormStop, sys.byte(sys::kErrorStop));
    sys.set_byte(sys::kTestLoop, static_cast<std::uint8_t>(sys.byte(sys::kTestLoop) | 0x30));
    sys.set_byte(sys::kErrorStop, static_cast<std::uint8_t>(sys.byte(sys::kErrorStop) | 0x30));
    return choice != menus::kEscape;
}

// The digit fields back to their zero state and the run's counts cleared, for the next choice.
void reset_run(ModelProgram& p)
{
    control::restore_zero_fields(p, true);
    p.tc().set_word(tc::kErrorCount, 0);
    p.tc().set_word(tc::kPassCount, 0);
    errorlog::reset_retry_count(p);
}

// The manual run that just ended, as its normal end left it: whether it stays on show (once).
bool take_kept_result(ModelProgram& p)
{
    machine::RecordView v = p.vars();
    const bool kept = v.byte(vars::kResultKept) != 0;
    v.set_byte(vars::kResultKept, 0);
    return kept;
}

// The finished run over the freshly drawn menu screen: its state text, sub-test, counts and last report.
void show_kept_result(ModelProgram& p)
{
    control::show_test_code(p);
    control::show_status_fields(p);
    control::show_run_state(p, p.tc().word(tc::kErrorCount) == 0 ? control::RunState::Completed
                                                                   : control::RunState::Aborted);
}

} // namespace

void run_subtest_select(ModelProgram& p)
{
    machine::RecordView sys = p.sys();
    machine::RecordView v = p.vars();
    bool result_on_show = take_kept_result(p);
    for (;;) {
        sys.set_byte(sys::kMenuLevel, sys::kLevelSubTestSel);
        if (!result_on_show) reset_run(p);
        const std::uint8_t group = group_of(p);
        const std::uint8_t count = p.layout().subtest_counts[group];
        // A group without a sub-test menu has no module in this program.
        if (count == 0) p.jump(Routine::TestSelect);
        draw_menu_screen(p, group);
        if (result_on_show) show_kept_result(p);
        const std::uint8_t choice = menus::run_menu(p, count, menus::cursor_number(sys.byte(sys::kSubTestCursor)),
                                                    p.layout().subtest_first_items[group], menus::MenuMode::Plain);
        if (choice == menus::kEscape || choice == count) p.jump(Routine::TestSelect);
        if (result_on_show) {
            // The choice of the next sub-test ends the last run's show.
            result_on_show = false;
            reset_run(p);
            control::clear_run_state(p);
        }
        sys.set_byte(sys::kSubTest, choice);
        sys.set_byte(sys::kSubTestCursor, menus::cursor_char(choice));
        const auto item = static_cast<std::uint8_t>(group << 4 | (choice & 0x0F));
        if (refused(p, item)) continue;
        if (!item_available(p, item)) {
            show_not_available(p);
            continue;
        }
        screen::number_to_decimal(p, choice, static_cast<std::uint16_t>(p.layout().variables + vars::kDigits));
        const std::string digits = p.vars().text(vars::kDigits + 3, 2);
        p.image(static_cast<std::uint16_t>(control::test_code_text(p) + control::kCodeSubTest)).set_text(0, digits);
        p.image(control::field_text(p, control::Field::SubTest)).set_text(0, digits);
        if (!confirm_hdd_destroy(p)) continue;
        control::show_test_code(p);
        control::show_status_fields(p);
        sys.set_byte(sys::kTestLoop, static_cast<std::uint8_t>(v.byte(vars::kFormLoop) | 0x30));
        sys.set_byte(sys::kErrorStop, static_cast<std::uint8_t>(v.byte(vars::kFormStop) | 0x30));
        // The interactive key displays run once, without the form.
        if (group == kKeyboardGroup && (choice == 1 || choice == 2)) sys.set_byte(sys::kTestLoop, '2');
        else {
            set_form_text(p, 0, v.byte(vars::kFormLoop));
            set_form_text(p, 1, v.byte(vars::kFormStop));
            if (!run_loop_stop_form(p)) continue;
        }
        machine::RecordView tc = p.tc();
        tc.set_byte(tc::kItemList, item);
        tc.set_byte(tc::kItemCount, 1);
        control::show_test_header(p);
        control::show_test_code(p);
        control::show_status_fields(p);
        control::show_group_title(p);
        p.jump(Routine::TestControl);
    }
}

} // namespace framework::subtest
