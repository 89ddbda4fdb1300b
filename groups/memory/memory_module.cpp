/*
 * Turns a MemoryForm into the module definition of test group 2: the preparation, the sub-tests by
 * number and the points at which a test resumes. The steps are closures that share one constant
 * copy of the form and build a new State over the module when they are called. The preparation
 * masks the NMI, and the group's normal end unmasks it, so a sub-test has to leave through that
 * end.
 */
#include "groups/memory/memory_module.h"

#include <memory>

#include "framework/image/sys_parameter.h"
#include "groups/memory/group_routines.h"
#include "groups/memory/pm_tables.h"
#include "groups/memory/subtests.h"
#include "groups/memory/variable_layout.h"

namespace groups::memory {

namespace {

constexpr std::uint8_t kGroup = 2;
constexpr std::uint16_t kCmosIndex = 0x70;
// Bit 7 set masks the NMI; the remaining bits select CMOS register 0Fh, the shutdown status.
constexpr std::uint8_t kNmiOffShutdownIndex = 0x8F;

using Form = std::shared_ptr<const MemoryForm>;
using framework::module::Step;

// Interrupts off, the NMI masked for the whole test, the latches reset.
void prepare(Module& m)
{
    machine::Machine& mc = m.machine();
    mc.cpu().cli();
    mc.out8(kCmosIndex, kNmiOffShutdownIndex);
    reset_latches(m);
    mc.cpu().sti();
}

// After the record's bytes are copied: a clean status, the texts and the descriptor table in place, the
// constant-data resume points preset (every other sub-test sets its own).
void init_memory_group(Module& m, const MemoryForm& form)
{
    State s(m, form);
    m.sys().set_byte(framework::sys::kErrorStatus, 0);
    m.sys().set_byte(framework::sys::kTestUnit, 0);
    m.set_continue(kBlockNext);
    m.set_retry(kBlockRetry);
    lay_descriptor_table(s);
    // The gates of the interrupts nothing raises in a window lead here: a plain return.
    m.machine().code().map({m.program().segment(), s.code_offset(code::kPlainReturn)}, "MEMORY TEST interrupt return",
                           [](machine::Registers&) {}, m.program().owner());
}

// The closure owns a share of the form, so the form lives as long as the step does. The State is
// local to one call: a value that must last from one step to the next cannot be kept in the object
// itself.
Step run(const Form& form, void (*body)(State&))
{
    return [form, body](Module& m) {
        State s(m, *form);
        body(s);
    };
}

// Two pairs of kinds share a body and the kind is not passed on, so such a body has to find out
// for itself which sub-test is running.
Step subtest(const Form& form, SubTest kind)
{
    switch (kind) {
    case SubTest::None: return {};
    case SubTest::ConstantData:
    case SubTest::Refresh: return run(form, constant_data);
    case SubTest::AddressPattern: return run(form, address_pattern);
    case SubTest::ProtectedMode:
    case SubTest::MemoryModule: return run(form, protected_mode);
    case SubTest::Cache: return run(form, cache_memory);
    case SubTest::UpperMemoryWrite: return run(form, upper_memory_write);
    }
    return {};
}

} // namespace

framework::module::ModuleDefinition memory_module(const MemoryForm& memory_form)
{
    const Form form = std::make_shared<const MemoryForm>(memory_form);
    framework::module::ModuleDefinition definition;
    definition.group = kGroup;
    definition.unit_bytes = var::kRecordBytes;
    definition.variable_bytes = var::kSize;
    definition.variables = variable_layout();
    definition.preset_normal_end = false;
    definition.stub_refreshes_status = true;
    definition.code_bytes = code::kSize;
    definition.prepare = prepare;
    definition.normal_end = end_group;
    definition.init = [form](Module& m) { init_memory_group(m, *form); };
    for (const SubTest kind : form->subtests) definition.subtests.push_back(subtest(form, kind));
    definition.points.resize(kPointCount);
    definition.points[kBlockNext] = run(form, block_next);
    definition.points[kBlockRetry] = run(form, block_retry);
    definition.points[kSegmentNext] = run(form, segment_next);
    definition.points[kSegmentRetry] = run(form, segment_retry);
    definition.points[kPmResume] = run(form, pm_resume);
    definition.points[kGroupEnd] = [](Module& m) { end_group(m); };
    // Fills the indexes from kException0 up to kPointCount - 1, so the exception points must stay
    // last: a point numbered among them would be overwritten. `v` is captured by value and gives
    // pm_exception the position, 0 for the first.
    for (std::uint8_t v = 0; v < kPointCount - kException0; ++v) {
        definition.points[kException0 + v] = [form, v](Module& m) {
            State s(m, *form);
            pm_exception(s, v);
        };
    }
    return definition;
}

} // namespace groups::memory
