#include "groups/async/async_module.h"

#include "groups/async/subtests.h"
#include "groups/async/variable_layout.h"

namespace groups::async {

namespace {

constexpr std::uint8_t kGroup = 7;

} // namespace

framework::module::ModuleDefinition async_module(const AsyncForm& async_form)
{
    const Form form = std::make_shared<const AsyncForm>(async_form);
    framework::module::ModuleDefinition definition;
    definition.group = kGroup;
    definition.unit_bytes = var::kRecordBytes;
    definition.variable_bytes = var::kSize;
    definition.variables = variable_layout();
    definition.preset_normal_end = false; // the init sets RETRY to the sub-test's screen
    definition.code_bytes = code::kSize;
    // `report_async_status` shows the code before the error stub: the status box and the log carry it.
    definition.stub_refreshes_status = true;
    // The sub-tests need the hardware interrupts, the interrupt test's and the timer's.
    definition.prepare = [](Module& m) { m.machine().cpu().sti(); };
    definition.init = [form](Module& m) { init_async_group(m, *form); };
    const framework::module::Step run = [form](Module& m) { run_subtest(m, *form); };
    definition.subtests.assign(form->subtests.size(), run);
    definition.points.resize(kPointCount);
    definition.points[kSubTestScreen] = run;
    return definition;
}

} // namespace groups::async
