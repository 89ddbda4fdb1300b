#include "framework/comload/selection.h"

#include "framework/image/sys_parameter.h"
#include "framework/program/model_program.h"
#include "framework/startup/machine_check.h"

namespace framework::comload {

namespace {

constexpr std::uint8_t kHardDiskFormatItem = 2, kHeadCleaningItem = 4;
constexpr std::uint8_t kHardDiskFormatEntry = 0, kHeadCleaningEntry = 4;
constexpr std::uint8_t kLateModels = 5;

bool tasks_fit(AuxiliaryTasks tasks, std::uint8_t item)
{
    switch (tasks) {
    case AuxiliaryTasks::Any: return true;
    case AuxiliaryTasks::FddUtilities: return item == 7;
    case AuxiliaryTasks::Diagnostic: return item == 1;
    case AuxiliaryTasks::NotDiagnostic: return item != 1;
    case AuxiliaryTasks::Running: return item == 6;
    case AuxiliaryTasks::DiagnosticOrRunning: return item == 1 || item == 6;
    case AuxiliaryTasks::Others: return item != 1 && item != 2 && item != 4 && item != 6 && item != 7;
    }
    return false;
}

bool condition_fits(AuxiliaryCondition condition, const AuxiliaryCaller& c)
{
    switch (condition) {
    case AuxiliaryCondition::None: return true;
    case AuxiliaryCondition::LineTest: return c.run_mode == '2';
    case AuxiliaryCondition::Pcb: return c.run_mode == '3';
    case AuxiliaryCondition::PcbFirstBoard: return c.run_mode == '3' && c.pcb_board == 0;
    case AuxiliaryCondition::LateModelOutsideLineTest: return c.model_index >= kLateModels && c.run_mode != '2';
    }
    return false;
}

} // namespace

AuxiliaryCaller caller_of(ModelProgram& p)
{
    const machine::RecordView sys = p.sys();
    AuxiliaryCaller c{
        .task_item = sys.byte(sys::kTaskItem),
        .group = sys.byte(sys::kTestGroup),
        .sub_test = sys.byte(sys::kSubTest),
        .run_mode = p.run_mode(),
    };
    if (p.layout().has(HeaderSlot::Pcb2nd)) c.pcb_board = p.header(HeaderSlot::Pcb2nd).byte(0);
    c.model_index = startup::model_index(p);
    return c;
}

bool fits(const AuxiliaryMatch& when, const AuxiliaryCaller& c)
{
    return tasks_fit(when.tasks, c.task_item) && (when.group == 0 || when.group == c.group) &&
           c.sub_test >= when.first_sub_test && c.sub_test <= when.last_sub_test &&
           condition_fits(when.condition, c);
}

std::optional<std::uint8_t> select_auxiliary(const ComFileLoadForm& form, const AuxiliaryCaller& c)
{
    if (c.task_item == kHardDiskFormatItem) return kHardDiskFormatEntry;
    if (c.task_item == kHeadCleaningItem) return kHeadCleaningEntry;
    for (const AuxiliarySelectionRule& rule : form.selection) {
        if (!fits(rule.when, c)) continue;
        switch (rule.choice) {
        case AuxiliaryChoice::Menu: return std::nullopt;
        case AuxiliaryChoice::Entry: return rule.entry;
        case AuxiliaryChoice::EntryPlusSubTest: return static_cast<std::uint8_t>(rule.entry + c.sub_test);
        }
    }
    return std::nullopt;
}

AuxiliaryWayBack way_back(const ComFileLoadForm& form, const AuxiliaryCaller& c)
{
    for (const AuxiliaryReturnRule& rule : form.way_back) {
        if (fits(rule.when, c)) return rule.to;
    }
    return AuxiliaryWayBack::AbortToMenu;
}

} // namespace framework::comload
