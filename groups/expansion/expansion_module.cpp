/*
 * Builds the definition the framework runs the group from: the variables, one step per sub-test of
 * the form and one callable per resume point. Each step that needs the form makes a fresh State
 * over the module and a shared copy of that form, so whatever must outlast a step lives in the
 * module variables.
 */
#include "groups/expansion/expansion_module.h"

#include <memory>

#include "groups/expansion/subtests.h"
#include "groups/expansion/variable_layout.h"

namespace groups::expansion {

namespace {

constexpr std::uint8_t kGroup = 11;

using Form = std::shared_ptr<const ExpansionForm>;
using framework::module::Step;

// The captured pointer keeps the form alive as long as the step, since State holds it only by
// reference.
Step run(const Form& form, void (*body)(State&))
{
    return [form, body](Module& m) {
        State s(m, *form);
        body(s);
    };
}

Step subtest(const Form& form, SubTest kind)
{
    switch (kind) {
    case SubTest::None: return {};
    case SubTest::WrapAround:
    // One body serves both: under ChipPerSubTest, State::socket() picks 3E0h or 3E2h from the
    // current sub-test.
    case SubTest::WrapAroundSecondChip: return run(form, wrap_around);
    case SubTest::CardFile: return run(form, card_file);
    }
    return {};
}

} // namespace

framework::module::ModuleDefinition expansion_module(const ExpansionForm& expansion_form)
{
    const Form form = std::make_shared<const ExpansionForm>(expansion_form);
    framework::module::ModuleDefinition definition;
    definition.group = kGroup;
    definition.variable_bytes = var::kSize;
    definition.variables = variable_layout();
    definition.stub_refreshes_status = true;
    // Order matters: State::subtest() reads sub-test n from form.subtests[n - 1], so both lists
    // must keep the same positions.
    for (const SubTest kind : form->subtests) definition.subtests.push_back(subtest(form, kind));
    // Sized before the assignments by index; a new Point without one keeps an empty entry.
    definition.points.resize(kPointCount);
    definition.points[kPowerOnAgain] = run(form, power_on_again);
    definition.points[kAddressLines] = run(form, address_lines);
    definition.points[kCardEnable] = run(form, card_enable_lines);
    definition.points[kDataLines] = run(form, data_lines);
    definition.points[kSpeaker] = run(form, speaker_line);
    definition.points[kWaitLine] = run(form, wait_line);
    definition.points[kBusyLines] = run(form, busy_lines);
    definition.points[kSlotDone] = run(form, slot_done);
    definition.points[kResumeContinue] = [form](Module& m) {
        State s(m, *form);
        resume_after_failure(s, false);
    };
    definition.points[kResumeRetry] = [form](Module& m) {
        State s(m, *form);
        resume_after_failure(s, true);
    };
    definition.points[kWriteFile] = run(form, write_card_file);
    definition.points[kAfterWrite] = run(form, after_write);
    definition.points[kReadFile] = run(form, read_card_file);
    definition.points[kAfterRead] = run(form, after_read);
    definition.points[kFileEnd] = [](Module& m) { m.normal_end(); };
    return definition;
}

} // namespace groups::expansion
