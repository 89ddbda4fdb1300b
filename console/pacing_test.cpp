#include "console/pacing.h"

#include <gtest/gtest.h>

namespace console {
namespace {

using machine::kMillisecond;
using machine::RunStop;
using std::chrono::milliseconds;

TEST(Pacer, AWaitingProgramIsGrantedTheWallTimeThatPassed)
{
    const Pacer::Wall::time_point t0{};
    Pacer pacer(t0);
    Pacer::Run run = pacer.next(RunStop::Idle, t0 + milliseconds(20));
    EXPECT_TRUE(run.granted);
    EXPECT_EQ(run.length, 20 * kMillisecond);
    pacer.ran(run, t0 + milliseconds(20), t0 + milliseconds(21));
    run = pacer.next(RunStop::Idle, t0 + milliseconds(36));
    EXPECT_EQ(run.length, 16 * kMillisecond) << "the grant's own host time is the wait's as well";
    pacer.ran(run, t0 + milliseconds(36), t0 + milliseconds(36));
    EXPECT_EQ(pacer.next(RunStop::Idle, t0 + milliseconds(36)).length, 1u) << "never a grant of nothing";
}

TEST(Pacer, ABusyProgramRunsInSlicesOfAboutAScreenRefresh)
{
    const Pacer::Wall::time_point t0{};
    Pacer pacer(t0);
    Pacer::Run run = pacer.next(RunStop::Deadline, t0);
    EXPECT_FALSE(run.granted);
    EXPECT_EQ(run.length, 10 * kMillisecond);
    pacer.ran(run, t0, t0 + milliseconds(2));
    run = pacer.next(RunStop::Deadline, t0 + milliseconds(2));
    EXPECT_EQ(run.length, 20 * kMillisecond) << "a quick slice doubles";
    pacer.ran(run, t0 + milliseconds(2), t0 + milliseconds(60));
    run = pacer.next(RunStop::Deadline, t0 + milliseconds(60));
    EXPECT_EQ(run.length, 10 * kMillisecond) << "a slow one halves";
    pacer.ran(run, t0 + milliseconds(60), t0 + milliseconds(80));
    run = pacer.next(RunStop::Idle, t0 + milliseconds(95));
    EXPECT_TRUE(run.granted);
    EXPECT_EQ(run.length, 15 * kMillisecond) << "the host time of busy slices is not owed to a wait after them";
}

TEST(Pacer, AHeldMachineKeepsItsBusySlicesShort)
{
    // Quick slices double up to their bound: the whole bound for a free machine, a screen refresh for one whose
    // clock waits on another machine's, where each slice may take as long on the wall as it is long.
    const struct {
        machine::Nanos bound;
        machine::Nanos longest;
    } cases[] = {{Pacer::kLongestSlice, 10 * machine::kSecond}, {Pacer::kLongestHeldSlice, 20 * kMillisecond}};
    for (const auto& c : cases) {
        const Pacer::Wall::time_point t0{};
        Pacer pacer(t0, c.bound);
        machine::Nanos longest = 0;
        for (int i = 0; i < 20; ++i) {
            const Pacer::Run run = pacer.next(RunStop::Deadline, t0);
            longest = std::max(longest, run.length);
            pacer.ran(run, t0, t0 + milliseconds(1));
        }
        EXPECT_EQ(longest, c.longest);
    }
}

} // namespace
} // namespace console
