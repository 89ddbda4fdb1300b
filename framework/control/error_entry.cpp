#include <string>

#include "framework/breaks/break_keys.h"
#include "framework/control/entries.h"
#include "framework/control/test_control_service.h"
#include "framework/control/test_screen.h"
#include "framework/errorlog/error_log.h"
#include "framework/errors/error_messages.h"
#include "framework/image/sys_parameter.h"
#include "framework/module/restore.h"
#include "framework/program/model_program.h"
#include "framework/screen/display_off.h"
#include "framework/screen/screen_calls.h"
#include "machine/core/trampoline.h"
#include "machine//core/signals.h"

namespace framework::control {

namespace {

constexpr std::uint8_t kHardDiskGroup = 8;

// A resume address of 0 would run the image's first bytes: a sub-test that reports before registering its
// resume points is a fault of the module, stopped with a message.
[[noreturn]] void resume_at(ModelProgram& p, std::uint16_t field, const char* what)
{
    const std::uint16_t at = p.sys().word(field);
    if (at == 0) {
        throw machine::MachineFault(p.model().name + ": group " + std::to_string(p.sys().byte(sys::kTestGroup)) +
                                    " sub-test " + std::to_string(p.sys().byte(sys::kSubTest)) +
                                    " reported an error before registering its " + what + " address");
    }
    machine::jump_to({p.segment(), at});
}

std::uint8_t read_key(ModelProgram& p)
{
    machine::Registers r;
    r.ah = 0x00;
    p.interrupt(0x16, r);
    return r.al;
}

// The prompt is drawn without the break poll: Ctrl+Break during the key wait only sets the flag (the key word it
// leaves in the buffer is no answer, so the prompt is drawn again and stays), and the next poll point after the
// answer honours it.
void show_halt_prompt(ModelProgram& p)
{
    std::optional<machine::RecordView> switches = screen::display_off_switches(p, p.segment());
    const std::uint8_t held = switches ? switches->byte(screen::kNoBreakCheck) : 0;
    if (switches) switches->set_byte(screen::kNoBreakCheck, 1);
    screen::show(p, p.text(Text::HaltOperation));
    if (switches) switches->set_byte(screen::kNoBreakCheck, held);
}

[[noreturn]] void ask_halt_operation(ModelProgram& p)
{
    for (;;) {
        show_halt_prompt(p);
        errors::show_error_message(p);
        const std::uint8_t key = read_key(p);
        errors::clear_error_line(p);
        screen::clear_area(p, 7, 0, 400);
        switch (key) {
        case '1':
            module::restore_changes(p);
            p.jump(p.run_mode() == '0' ? Routine::SubTestSel : Routine::TaskSelect);
        case '2': resume_at(p, sys::kContinueAddress, "CONTINUE");
        case '3': resume_at(p, sys::kRetryAddress, "RETRY");
        default: break;
        }
    }
}

} // namespace

void tc_error_entry(ModelProgram& p)
{
    machine::RecordView sys = p.sys();
    const bool retry_record = sys.byte(sys::kRetryFlag) != 0;
    machine::RecordView tc = p.tc();
    // A break pending now still lets the error be counted and logged first, so no run ends without it; the
    // drawing that would poll the flags is left out then.
    if (breaks::break_requested(p)) {
        if (!retry_record) {
            tc.set_word(tc::kErrorCount, static_cast<std::uint16_t>(tc.word(tc::kErrorCount) + 1));
            set_count_field(p, Field::ErrorCount, tc.word(tc::kErrorCount));
        }
        errorlog::write_log_record(p);
        breaks::check_break_request(p);
    }
    if (!retry_record) {
        screen::beep(p);
        tc.set_word(tc::kErrorCount, static_cast<std::uint16_t>(tc.word(tc::kErrorCount) + 1));
        set_count_field(p, Field::ErrorCount, tc.word(tc::kErrorCount));
        show_test_code(p);
        show_status_fields(p);
        errors::show_error_message(p);
    }
    errorlog::write_log_record(p);
    if (retry_record) resume_at(p, sys::kContinueAddress, "CONTINUE");
    module::restore_changes(p);
    if (sys.byte(sys::kErrorStop) != '1') {
        if (p.run_mode() == '2' && p.header(HeaderSlot::HddStop).byte(0) != 0 &&
            sys.byte(sys::kTestGroup) == kHardDiskGroup) {
            p.jump(Routine::TaskSelect);
        }
        errors::clear_error_line(p);
        resume_at(p, sys::kContinueAddress, "CONTINUE");
    }
    ask_halt_operation(p);
}

} // namespace framework::control
