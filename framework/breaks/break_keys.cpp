/*
 * Handles Ctrl+Break, SysReq and the exits MS-DOS takes on Ctrl+C and disk errors. The two key
 * handlers run inside interrupts and only set flags in the program's variables;
 * check_break_request acts on them later, at a point where leaving is possible. The MS-DOS exits
 * do not return to their caller: they enable interrupts, undo what a sub-test changed and jump
 * into a menu or back to a test.
 */
#include "framework/breaks/break_keys.h"

#include "framework/control/test_control_service.h"
#include "framework/image/image_builder.h"
#include "framework/image/sys_parameter.h"
#include "framework/image/variables.h"
#include "framework/model/model_data.h"
#include "framework/module/restore.h"
#include "framework/program/model_program.h"
#include "framework/screen/screen_calls.h"
#include "machine/core/trampoline.h"

namespace framework::breaks {

namespace {

constexpr std::uint16_t kSysReqPressed = 0x8500;
constexpr std::uint8_t kCmosIndex = 0x70;
// Register 0Fh with the non-maskable interrupt enabled.
constexpr std::uint8_t kCmosShutdownNmiOn = 0x0F;

// MS-DOS's exits leave whatever ran: what a sub-test changed is put back first.
void enter_image(ModelProgram& p)
{
    // An interrupt is entered with interrupts off, and these handlers leave by a jump and not by
    // IRET, so nothing else on this path would restore the flag.
    p.machine().cpu().sti();
    module::restore_changes(p);
}

} // namespace

void place_texts(ImageBuilder& b, const ModelData&)
{
    // The second text starts on the bottom row, so its line break scrolls the screen and "Press
    // [Enter] key" ends up on row 24.
    b.place_list(Text::CriticalErrorNotice, {
                                                {23, 0, "Error reading file"},
                                                {24, 0, "Reinsert DIAGNOSTIC disk in drive A\r\nPress [Enter] key "},
                                            });
}

void ctrl_break_handler(ModelProgram& p, machine::Registers&) { p.vars().set_byte(vars::kCtrlBreakFlag, 1); }

void sysreq_hook(ModelProgram& p, machine::Registers& r)
{
    if (r.ax == kSysReqPressed) p.vars().set_byte(vars::kSysReqFlag, 1);
    // The saved vector lies offset first, segment second, while the call takes the segment first.
    // It must be stored before the hook is installed, or this call would have no valid target.
    const machine::RecordView saved = p.vars().at(vars::kSavedInt15);
    p.machine().call({saved.word(2), saved.word(0)}, r, p.model().name + " SysReq hook");
}

bool break_requested(ModelProgram& p)
{
    machine::RecordView v = p.vars();
    if (v.byte(vars::kCtrlBreakFlag)) return true;
    // A variant that polls Ctrl+Break alone leaves the SysReq flag set but unheeded; this method
    // clears nothing.
    return p.variants().break_poll == BreakPoll::Both && v.byte(vars::kSysReqFlag);
}

void clear_break_flags(ModelProgram& p)
{
    machine::RecordView v = p.vars();
    v.set_byte(vars::kCtrlBreakFlag, 0);
    v.set_byte(vars::kSysReqFlag, 0);
}

void check_break_request(ModelProgram& p)
{
    if (!break_requested(p)) return;
    // Cleared before the abort, which does not come back; a flag left set would abort again at the
    // next poll.
    clear_break_flags(p);
    p.machine().out8(kCmosIndex, kCmosShutdownNmiOn);
    control::tc_abort_to_menu(p);
}

void ctrl_c_handler(ModelProgram& p, machine::Registers&)
{
    enter_image(p);
    // Both are characters, not numbers: run mode '0' and menu item '1' together mean a manual
    // test.
    const bool manual_test = p.run_mode() == '0' && p.sys().byte(sys::kMenuItemChar) == '1';
    p.jump(manual_test ? Routine::SubTestSel : Routine::TaskSelect);
}

void critical_error_handler(ModelProgram& p, machine::Registers&)
{
    enter_image(p);
    if (p.variants().card_file_error_flag) {
        constexpr std::uint8_t kExpansionGroup = 11, kCardFileTest = 3;
        machine::RecordView sys = p.sys();
        // In these variants the flag is set on every critical error, but only the card file test
        // is resumed, at the offset it stored in kContinueAddress. That jump skips the notice and
        // the wait for Enter.
        sys.set_byte(sys::kCardFileErrorFlag, 1);
        if (sys.byte(sys::kTestGroup) == kExpansionGroup && sys.byte(sys::kSubTest) == kCardFileTest)
            machine::jump_to({p.segment(), sys.word(sys::kContinueAddress)});
    }
    screen::show(p, p.text(Text::CriticalErrorNotice));
    screen::input_line(p, 0);
    // Tested first, so the line-test restart below applies only to variants with the other target.
    if (p.variants().critical_error_target == CriticalErrorTarget::TaskSelect) p.jump(Routine::TaskSelect);
    // The pointing-device program started from the line test menu goes back to the line test.
    if (p.run_mode() == '2' && p.sys().byte(sys::kTestGroup) == 3) p.jump(Routine::LineTestRestart);
    control::tc_abort_to_menu(p);
}

} // namespace framework::breaks
