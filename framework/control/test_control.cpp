#include "framework/control/test_control.h"

#include "framework/control/test_control_service.h"
#include "framework/control/test_screen.h"
#include "framework/image/sys_parameter.h"
#include "framework/image/variables.h"
#include "framework/program/model_program.h"
#include "framework/screen/display_off.h"
#include "framework/subtest/subtest_select.h"
#include "machine/core/trampoline.h"

namespace framework::control {

namespace {

constexpr std::uint8_t kGroupsWithRecords = 8;

bool display_blanked(ModelProgram& p)
{
    const machine::RecordView dspoff = p.header(HeaderSlot::DspOff);
    return dspoff.word(0) == 0 && dspoff.word(2) != 0;
}

} // namespace

void clear_report_fields(ModelProgram& p)
{
    machine::RecordView sys = p.sys();
    for (std::uint16_t i = sys::kErrorStatus; i < sys::kRunModeCopy; ++i) sys.set_byte(i, 0);
}

std::uint16_t unit_record(ModelProgram& p) { return p.vars().word(vars::kUnitRecord); }

void run_test_control(ModelProgram& p, bool from_first)
{
    machine::RecordView tc = p.tc();
    machine::RecordView sys = p.sys();
    if (from_first) tc.set_byte(tc::kCurrentIndex, 0);
    const std::uint8_t count = tc.byte(tc::kItemCount);
    const std::uint8_t index = tc.byte(tc::kCurrentIndex);
    // An empty list has nothing to run: never dispatch the zero code that stands in it.
    if (count == 0 || index >= count) tc_abort_to_menu(p);
    sys.set_word(sys::kPassCopy, tc.word(tc::kPassCount));

    const std::uint8_t item = tc.byte(static_cast<std::uint16_t>(tc::kItemList + index));
    const auto group = static_cast<std::uint8_t>(item >> 4);
    const auto sub_test = static_cast<std::uint8_t>(item & 0x0F);
    sys.set_byte(sys::kTestGroup, group);
    sys.set_byte(sys::kSubTest, sub_test);
    const std::uint16_t code = test_code_text(p);
    set_number(p, static_cast<std::uint16_t>(code + kCodeGroup), group, ' ');
    set_number(p, static_cast<std::uint16_t>(code + kCodeSubTest), sub_test, '0');
    set_number(p, field_text(p, Field::SubTest), sub_test, '0');
    set_count_field(p, Field::PassCount, tc.word(tc::kPassCount));

    if (display_blanked(p)) screen::blank_display_by_variant(p);
    else {
        show_test_code(p);
        show_group_title(p);
        reset_status_fields(p);
        show_status_fields(p);
        show_run_state(p, RunState::InProgress);
    }

    const std::uint16_t record =
        group >= 1 && group <= kGroupsWithRecords
            ? p.image(static_cast<std::uint16_t>(p.layout().slot(HeaderSlot::UnitRecordPointers) + 2 * (group - 1)))
                  .word(0)
            : 0;
    p.vars().set_word(vars::kUnitRecord, record);
    clear_report_fields(p);

    // GOTO TEST PAGE. A code the program has no module for (a group it lacks, a code past its table, a list
    // edited by hand) is never dispatched: SUB-TEST SEL would wait for an operator in the middle of an unattended
    // run. The item ends as if it had run, and the list goes on. The menus never start such an item.
    if (!subtest::item_available(p, item)) p.jump(Routine::NormalEntry);
    const std::uint16_t target =
        p.image(static_cast<std::uint16_t>(p.layout().item_jump_table + 2 * item)).word(0);
    machine::jump_to({p.segment(), target});
}

} // namespace framework::control
