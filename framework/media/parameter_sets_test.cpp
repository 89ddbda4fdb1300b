/*
 * Runs the patch, select and restore routines inside a session on the reference machine and checks
 * the table bytes, the INT 13H calls and the drive mode they leave. Each case goes through `run`,
 * which moves the parameter table, starts the disk trace, runs the action and then fills a `Seen`.
 * The tests compare that record once the session is idle.
 */
#include "framework/media/parameter_sets.h"

#include <gtest/gtest.h>

#include "framework/image/variables.h"
#include "framework/media/media_record.h"
#include "framework/media/media_testing.h"
#include "framework/program/program_testing.h"

namespace framework::media {
namespace {

using namespace media::testing;

// What one run leaves for the checks. It is filled inside the program's body after the action, so
// a body that stops early leaves the defaults here.
struct Seen {
    SetBytes table{};
    bool fixed_table_kept = false;
    CallTrace disk;
    std::uint8_t sectors = 0;
    bool mode_144 = false;
};

// `act` run by a program of `model` with the parameter table moved where INT 1EH now points.
std::unique_ptr<testkit::Session> run(const ModelData& model, Seen& seen, std::function<void(ModelProgram&)> act)
{
    // The body holds `seen` by reference, so the caller's record has to live as long as the body
    // can run; `act` is copied into it.
    auto session = framework::testing::start_body(model, framework::testing::reference_machine(),
                                                  [&seen, act](ModelProgram& p) {
        machine::Machine& m = p.machine();
        const machine::CodeAddress table = move_parameter_table(p);
        const machine::CodeAddress fixed{0x0000, 0x0522};
        // Thirteen bytes reach offset 0Ch, the data rate, which is the highest offset a set
        // writes.
        const std::vector<std::uint8_t> fixed_before = bytes_at(m, fixed, 13);
        // Installed right before the action, so INT 13H calls made earlier are not in the list.
        seen.disk.install(m, 0x13, kDiskTrace);
        act(p);
        seen.table = set_bytes_at(m, table);
        seen.fixed_table_kept = bytes_at(m, fixed, 13) == fixed_before;
        seen.sectors = sectors_per_track(p, 0);
        seen.mode_144 = m.floppy(0).mode_144();
    });
    session->run_until_idle();
    return session;
}

// Rebuilds AX from each traced call, so AH=70h with AL=01h becomes 7001h, and checks on the way
// that DL named drive 0.
std::vector<std::uint16_t> ax_of(const CallTrace& t)
{
    std::vector<std::uint16_t> ax;
    for (const Call& c : t.calls) {
        EXPECT_EQ(c.dl, 0);
        ax.push_back(static_cast<std::uint16_t>(c.ah << 8 | c.al));
    }
    return ax;
}

TEST(ParameterSets, WrittenWhereInt1EhPointsWithTheResetAndTheMode)
{
    const struct {
        const char* name;
        void (*act)(ModelProgram&);
        bool sets_format_type;
        SetBytes table;
        std::vector<std::uint16_t> calls; // AX of each INT 13H call, all with DL=0
    } cases[] = {
        {"patch 720 KB", patch_dpt_720kb, false, k720kbSet, {0x0000}},
        {"patch 1.44 MB", patch_dpt_144mb, false, k144mbSet, {0x0000}},
        {"patch 1.2 MB", patch_dpt_12mb, false, k12mbSet, {0x0000}},
        {"select 720 KB", select_media_720kb, false, k720kbSet, {0x0000, 0x7000}},
        {"select 1.44 MB", select_media_144mb, false, k144mbSet, {0x0000, 0x7001}},
        {"select 1.2 MB", select_media_12mb, false, k12mbSet, {0x0000, 0x7000}},
        {"select 1.44 MB with the format type", select_media_144mb, true, k144mbSet, {0x0000, 0x7001, 0x1703}},
        {"select 1.2 MB with the format type", select_media_12mb, true, k12mbSet, {0x0000, 0x7000}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ModelData model = framework::testing::reference_model();
        // The flag adds the 1703h call for the 1.44 MB set alone: the last case turns it on with
        // the 1.2 MB set and expects no third call.
        model.variants.media_144mb_sets_format_type = c.sets_format_type;
        Seen seen;
        const auto session = run(model, seen, c.act);
        // A faulted run may have left `seen` unfilled, so the case stops before comparing it.
        ASSERT_TRUE(session->fault().empty()) << session->fault();
        EXPECT_EQ(seen.table, c.table);
        EXPECT_TRUE(seen.fixed_table_kept);
        EXPECT_EQ(ax_of(seen.disk), c.calls);
        for (const Call& call : seen.disk.calls) {
            if (call.ah == 0x70) {
                EXPECT_EQ(call.bx, 0);
            }
        }
    }
}

TEST(ParameterSets, The144mbModeComesBackOnlyForADomestic12mbAnswer)
{
    // The first row meets all three conditions. Each other row breaks one of them: 18 sectors
    // instead of 15, a domestic flag of 0, then the variant turned off.
    const struct {
        bool restores;
        std::uint8_t domestic_flag;
        std::uint8_t sectors;
        bool selected;
    } cases[] = {
        {true, 8, 15, true},
        {true, 8, 18, false},
        {true, 0, 15, false},
        {false, 8, 15, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.restores << " " << int{c.domestic_flag} << " " << int{c.sectors});
        ModelData model = framework::testing::reference_model();
        model.variants.restores_144mb_mode = c.restores;
        Seen seen;
        const auto session = run(model, seen, [&c](ModelProgram& p) {
            p.vars().set_byte(vars::kDomesticFlag, c.domestic_flag);
            set_sectors_per_track(p, 0, c.sectors);
            // The mode starts cleared, so finding it set afterwards shows that the action's
            // drive-mode call reached the drive.
            p.machine().floppy(0).set_mode_144(false);
            restore_144mb_media_mode(p);
        });
        ASSERT_TRUE(session->fault().empty()) << session->fault();
        // A selected case clears the 15 sectors to 0; a refused one must leave both the sector
        // count and the table as they were.
        EXPECT_EQ(seen.sectors, c.selected ? 0 : c.sectors);
        EXPECT_EQ(seen.table, c.selected ? k144mbSet : kUnwritten);
        EXPECT_EQ(seen.mode_144, c.selected);
    }
}

} // namespace
} // namespace framework::media
