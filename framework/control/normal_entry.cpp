/*
 * Closes a finished item and decides what runs next: the following item, another pass over the
 * list, or a menu routine. The item index and the pass and error counts live in a record shared
 * with the test control, which dispatches whatever item the index points at. The calls that start
 * an item and the jumps do not come back, so each later step is reached only when the earlier
 * choices did not apply.
 */
#include "framework/breaks/break_keys.h"
#include "framework/control/entries.h"
#include "framework/control/test_control.h"
#include "framework/control/test_screen.h"
#include "framework/errorlog/error_log.h"
#include "framework/image/sys_parameter.h"
#include "framework/image/variables.h"
#include "framework/module/restore.h"
#include "framework/program/model_program.h"
#include "framework/screen/screen_calls.h"

namespace framework::control {

namespace {

constexpr std::uint8_t kKeyboardGroup = 3;
constexpr std::uint8_t kDisplayGroup = 4;
constexpr std::uint8_t kCountedRun = 2;

// The keyboard's first sub-tests and every display sub-test paint the whole screen.
bool painted_the_screen(ModelProgram& p)
{
    const std::uint8_t group = p.sys().byte(sys::kTestGroup);
    const std::uint8_t sub_test = p.sys().byte(sys::kSubTest);
    if (group == kDisplayGroup) return true;
    if (group != kKeyboardGroup) return false;
    switch (p.variants().keyboard_redraw) {
    case KeyboardRedraw::BelowThree: return sub_test < 3;
    case KeyboardRedraw::BelowFive: return sub_test < 5;
    case KeyboardRedraw::EveryInPcbRun: return p.run_mode() == '3';
    }
    return false;
}

bool pass_limit_reached(ModelProgram& p)
{
    // A limit of 0 means no limit. With 3, the run ends once the stored count is 3, so the new
    // count must be stored before this is asked.
    const std::uint16_t limit = p.header(HeaderSlot::Repeat).word(0);
    return limit != 0 && errorlog::line_test_function(p) == kCountedRun && p.tc().word(tc::kPassCount) >= limit;
}

} // namespace

void tc_normal_entry(ModelProgram& p)
{
    breaks::check_break_request(p);
    module::restore_changes(p);
    if (painted_the_screen(p)) show_test_header(p);
    screen::clear_area(p, 20, 0, 398);
    p.factory_modes().check_line_run_time_limit(p);

    machine::RecordView tc = p.tc();
    machine::RecordView sys = p.sys();
    const auto next = static_cast<std::uint8_t>(tc.byte(tc::kCurrentIndex) + 1);
    tc.set_byte(tc::kCurrentIndex, next);
    // With three items, index 2 becomes 3 and goes on to the end of the pass.
    if (next < tc.byte(tc::kItemCount)) run_test_control(p, false);

    if (sys.byte(sys::kMenuItemChar) == '6' || sys.byte(sys::kTestLoop) == '1') {
        auto passes = static_cast<std::uint16_t>(tc.word(tc::kPassCount) + 1);
        // 65535 + 1 wraps to 0 and is stored as 1, so a finished pass never reads as none.
        if (passes == 0) passes = 1;
        tc.set_word(tc::kPassCount, passes);
        errorlog::count_pass(p);
        if (p.run_mode() == '2') {
            // Written before the limit is tested, so the pass that ends the run is logged too.
            errorlog::write_floppy_log(p);
            if (pass_limit_reached(p)) p.jump(Routine::TaskSelect);
        }
        if (p.run_mode() == '3') p.jump(Routine::TaskSelect);
        set_count_field(p, Field::PassCount, passes);
        show_status_fields(p);
        run_test_control(p, true);
    }
    // One counted error is enough for Aborted, even when the last item passed.
    show_run_state(p, tc.word(tc::kErrorCount) == 0 ? RunState::Completed : RunState::Aborted);
    if (p.run_mode() != '0') p.jump(Routine::TaskSelect);
    // SUB-TEST SEL would clear the result at once: it keeps it on show until the next sub-test is chosen.
    p.vars().set_byte(vars::kResultKept, 1);
    p.jump(Routine::SubTestSel);
}

} // namespace framework::control
