/*
 * Assembles the definition through which the framework runs this group: the init, ten sub-test
 * entries and the points where a test resumes after a report. Each of these steps carries its own
 * copy of the variant, so the chosen form stays the same across entries and resumes.
 */
#include "groups/harddisk/harddisk_module.h"

#include "groups/harddisk/group_init.h"
#include "groups/harddisk/subtests.h"
#include "groups/harddisk/variable_layout.h"

namespace groups::harddisk {

namespace {

constexpr std::uint8_t kHardDiskGroup = 8;
// The code beyond the entries: with them, the stretch the pseudo-random draws walk (the module up to its
// variables) is about 4.5 KB, the size of the module's code.
constexpr std::uint16_t kCodeBytes = 3840;

using framework::module::Step;

// Steps are stored by their enum value, so the index used to resume must match `Point`; a value
// added there without an assignment here would leave a default, empty step.
std::vector<Step> points(const HardDiskVariant& v)
{
    std::vector<Step> p(kPointCount);
    // Variant and stage are captured by value because the stored steps outlive this function.
    const auto track = [&](Point point, Stage stage) { p[point] = [v, stage](Module& m) { run_track_test(m, v, stage); }; };
    track(kPrepare, Stage::Prepare);
    track(kWritePoint, Stage::Write);
    track(kAfterWrite, Stage::AfterWrite);
    track(kReadPoint, Stage::Read);
    track(kAfterRead, Stage::AfterRead);
    track(kNextPoint, Stage::Next);
    for (const Point ecc : {kEccSearch, kEccDrive, kEccNext})
        p[ecc] = [v, ecc](Module& m) { run_ecc_circuit(m, v, ecc); };
    return p;
}

} // namespace

framework::module::ModuleDefinition harddisk_module(const HardDiskVariant& variant)
{
    framework::module::ModuleDefinition definition;
    definition.group = kHardDiskGroup;
    definition.unit_bytes = var::kRecordBytes;
    definition.variable_bytes = var::kSize;
    definition.stub_refreshes_status = true;
    definition.variables = variable_layout();
    definition.init = [variant](Module& m) { init_hard_disk_group(m, variant); };
    const auto entry = [variant](void (*fn)(Module&, const HardDiskVariant&)) -> Step {
        return [variant, fn](Module& m) { fn(m, variant); };
    };
    // Position sets the sub-test number, from 01 to 10. Entries 06, 07 and 10 share one routine,
    // and nothing passed to it here tells them apart.
    definition.subtests = {entry(sequential_read),   entry(address_uniqueness), entry(random_address_data),
                           entry(cross_talk),        entry(ce_cylinder),        entry(specified_address),
                           entry(specified_address), entry(ecc_circuit),        entry(sequential_write),
                           entry(specified_address)};
    definition.points = points(variant);
    definition.code_bytes = kCodeBytes;
    return definition;
}

} // namespace groups::harddisk
