/*
 * Turns the stored function code into a run: clock and pass count are set first, then the code
 * leads to the configuration test, to a single item, or to a list run. A list run loads its items,
 * prepares setup and checks whether a resumed run is already over. Every path ends in a jump or a
 * call that does not return.
 */
#include "factory/line/line_runs.h"

#include <algorithm>

#include "factory/factory_form.h"
#include "factory/factory_texts.h"
#include "factory/line/line_clock.h"
#include "factory/line_state.h"
#include "factory/lists/list_run.h"
#include "factory/setup_items.h"
#include "factory/sysconfig/configuration_run.h"
#include "framework/errorlog/error_log.h"
#include "framework/image/reference_header.h"
#include "framework/image/sys_parameter.h"
#include "framework/menus/task_select.h"
#include "framework/program/model_program.h"

namespace factory {

namespace {

using framework::HeaderSlot;
using framework::Routine;
namespace sys = framework::sys;
namespace units = framework::unit_lists;

constexpr std::uint8_t kKeyboardGroup = 3, kPointingDeviceSubTest = 4;
constexpr std::uint8_t kSoundGroup = 0x0C, kSoundSubTest = 1;
constexpr std::uint8_t kNoHardDiskClass = 1;

void prepare_setup(framework::ModelProgram& p, const FactoryForm& form)
{
    switch (form.preparation) {
    case LinePreparation::ReadThenSet: return prepare_setup_for_line_run(p.machine());
    case LinePreparation::ReadThenSetAnd0102:
        return prepare_setup_for_line_run(p.machine(), LineRunItems::AlsoItem0102);
    case LinePreparation::FixedSet: return prepare_setup_for_line_run_full(p.machine());
    }
}

// The function's list from "UNIT   *" into the run list, its count in force.
void load_unit_list(framework::ModelProgram& p, std::uint8_t function)
{
    const machine::RecordView units_field = p.header(HeaderSlot::UnitLists);
    const std::uint16_t from = function == kCountedRun ? units::kListC : units::kListB;
    // Counts lie in function order from the counted run on, so the two timed runs share list B but
    // have a count each. The cap keeps the count within the list.
    const std::uint8_t count =
        std::min(units_field.byte(static_cast<std::uint16_t>(units::kCounts + function - kCountedRun)), units::kListItems);
    machine::RecordView list = p.header(HeaderSlot::ItemLst);
    // All slots are copied, not just the counted ones, so no item of an earlier list stays behind.
    for (std::uint16_t i = 0; i < units::kListItems; ++i)
        list.set_byte(i, units_field.byte(static_cast<std::uint16_t>(from + i)));
    p.header(HeaderSlot::ItemCnt).set_byte(0, count);
}

bool limit_reached(framework::ModelProgram& p, const FactoryForm& form, bool resumed)
{
    const std::uint16_t limit = pass_limit(p);
    if (limit == 0) return false;
    const std::uint16_t passes = stored_passes(p);
    // With limit 2 and 2 passes stored, a resumed run ends under Reached but makes a third pass
    // under Exceeded. A limit of 0 never ends a run.
    return resumed && form.resumed_limit == ResumedLimit::Exceeded ? passes > limit : passes >= limit;
}

[[noreturn]] void start_counted_or_timed_run(framework::ModelProgram& p, const FactoryForm& form, bool resumed)
{
    const std::uint8_t function = stored_function(p);
    // Must precede limit_reached, which reads this limit back.
    set_pass_limit(p, function_pass_limit(p, function));
    load_unit_list(p, function);
    if (function != kCountedRun) set_display_off(p, true);
    prepare_setup(p, form);
    if (form.hard_disk_count_from_board) {
        const std::uint16_t at = sys::tail_for(p.model().floppy_request_size).hard_disk_count;
        p.sys().set_byte(at, (board_type(p) & 0x0F) == kNoHardDiskClass ? 0 : 1);
    }
    // A program that restarts the machine before the verdict of its long run comes back with the run still
    // stored: once the run is at its hour, the verdict is shown instead of the run being made again.
    const bool verdict_due = resumed && function == kLongRun && form.long_run_end != LongRunEnd::Verdict && at_its_hour(p);
    // Kept in the image because the stack is reset at every entry; it stops the ended run from
    // restarting the machine again.
    if (verdict_due) factory_vars(p).set_byte(fvars::kVerdictDue, 1);
    if (verdict_due || limit_reached(p, form, resumed)) p.jump(Routine::TaskSelect);
    start_list_run(p);
}

[[noreturn]] void start_auxiliary_item(framework::ModelProgram& p, std::uint8_t group, std::uint8_t sub_test)
{
    p.sys().set_byte(sys::kTestGroup, group);
    p.sys().set_byte(sys::kSubTest, sub_test);
    p.jump(Routine::ComFileLoad);
}

} // namespace

void start_line_function(framework::ModelProgram& p, const FactoryForm& form, bool resumed)
{
    start_line_run_clock(p);
    // A resumed run counts on from its stored passes; a fresh one starts at 0, which the menu
    // stored.
    p.tc().set_word(framework::tc::kPassCount, stored_passes(p));
    switch (stored_function(p)) {
    case kConfigurationRun:
        framework::menus::run_rom_setup(p);
        run_system_configuration_test(p, form);
        framework::errorlog::clear_log(p);
        p.jump(Routine::MainLoop);
    // No break is needed here or below: these calls never return.
    case kPointingDeviceRun: start_auxiliary_item(p, kKeyboardGroup, kPointingDeviceSubTest);
    case kSoundItemRun: start_auxiliary_item(p, kSoundGroup, kSoundSubTest);
    case kCountedRun:
    case kOneHourRun:
    case kLongRun: start_counted_or_timed_run(p, form, resumed);
    default:
        // A code this program has no run for (a floppy another program wrote) is no run.
        store_function(p, kNoRun);
        // The line test menu reads the floppy log again, so without this write it would find the
        // same code and try to resume it each time.
        framework::errorlog::write_floppy_log(p);
        p.jump(Routine::MainLoop);
    }
}

} // namespace factory
