#include "groups/floppy/floppy_module.h"

#include "groups/floppy/group_init.h"
#include "groups/floppy/subtests.h"
#include "groups/floppy/variable_layout.h"

namespace groups::floppy {

namespace {

constexpr std::uint8_t kFloppyGroup = 5;
// The code beyond the entries: with them, the stretch the pseudo-random draws walk (the module up to its
// variables) is about 3.2 KB, the size of the module's code.
constexpr std::uint16_t kCodeBytes = 2200;

using framework::module::Step;

// The point that runs the group again from its init, for Retry after the init gave up on a disk change.
void restart_group(Module& m, const FloppyVariant& v)
{
    init_floppy_group(m, v);
    m.set_resume_to_normal_end();
    const unsigned n = m.sub_test() & 0x0F;
    const auto& subtests = m.definition().subtests;
    if (n == 0 || n > subtests.size()) m.normal_end();
    subtests[n - 1](m);
}

std::vector<Step> points(const FloppyVariant& v)
{
    std::vector<Step> p(kPointCount);
    const auto at = [&](Point point, void (*fn)(Module&, const FloppyVariant&, Stage), Stage stage) {
        p[point] = [v, fn, stage](Module& m) { fn(m, v, stage); };
    };
    p[kRestartGroup] = [v](Module& m) { restart_group(m, v); };
    at(kRead01, run_sequential_read, Stage::Read);
    at(kReport01, run_sequential_read, Stage::Report);
    at(kNext01, run_sequential_read, Stage::Next);
    at(kWrite02, run_sequential_read_write, Stage::Write);
    at(kAfterWrite02, run_sequential_read_write, Stage::AfterWrite);
    at(kRead02, run_sequential_read_write, Stage::Read);
    at(kAfterRead02, run_sequential_read_write, Stage::AfterRead);
    at(kNext02, run_sequential_read_write, Stage::Next);
    at(kWrite03, run_random_address_data, Stage::Write);
    at(kAfterWrite03, run_random_address_data, Stage::AfterWrite);
    at(kRead03, run_random_address_data, Stage::Read);
    at(kAfterRead03, run_random_address_data, Stage::AfterRead);
    at(kNext03, run_random_address_data, Stage::Next);
    at(kRequest45, run_typed_address, Stage::Write);
    at(kReport45, run_typed_address, Stage::Report);
    at(kNext45, run_typed_address, Stage::Next);
    p[kMediaStep1] = [v](Module& m) { media_check(m, v); };
    for (const Point step : {kMediaStep2, kMediaStep3, kMediaStep4, kMediaStep5, kMediaStep6}) {
        p[step] = [v, step](Module& m) { run_media_check(m, v, static_cast<int>(step - kMediaStep1) + 1); };
    }
    p[kMediaEnd] = [](Module& m) { m.normal_end(); };
    return p;
}

} // namespace

framework::module::ModuleDefinition floppy_module(const FloppyVariant& variant)
{
    framework::module::ModuleDefinition definition;
    definition.group = kFloppyGroup;
    definition.unit_bytes = var::kRecordBytes;
    definition.variable_bytes = var::kSize;
    definition.stub_refreshes_status = true;
    definition.variables = variable_layout();
    definition.init = [variant](Module& m) { init_floppy_group(m, variant); };
    const auto entry = [variant](void (*fn)(Module&, const FloppyVariant&)) -> Step {
        return [variant, fn](Module& m) { fn(m, variant); };
    };
    definition.subtests = {entry(sequential_read), entry(sequential_read_write), entry(random_address_data),
                     entry(typed_address), entry(typed_address)};
    if (variant.media_check != MediaCheck::None) definition.subtests.push_back(entry(media_check));
    definition.points = points(variant);
    definition.code_bytes = kCodeBytes;
    return definition;
}

} // namespace groups::floppy
