// The line test's side of the group: every read and write timed on the tick count against "DEFTM=", which the
// measurement only reads (the time of day and a midnight in between stay as the clock has them), and a machine
// without a hard disk that passes the group over.
#include <gtest/gtest.h>

#include "groups/harddisk/harddisk_testing.h"
#include "machine/bios/data_area.h"

namespace groups::harddisk {
namespace {

using namespace testing;

// The first track's sectors are slow, the rest as usual.
machine::Profile slow_disk(std::uint16_t delay_ms, std::uint16_t sectors = 17)
{
    return testkit::with_faults(
        {machine::HardDiskSlowAccessFault{.drive = 0, .delay_ms = delay_ms, .times = sectors}});
}

TEST(HardDiskLineTest, ASlowTrackIsAnAccessTimeError)
{
    // 17 sectors of a second each: 17 s, above the 0111h ticks (15 s) of "DEFTM=".
    Bench b(generation4_form(), slow_disk(1000));
    b.start_item(0x81, '2');
    ASSERT_FALSE(b.session->ended()) << b.session->fault();
    ASSERT_EQ(b.logged().size(), 1u);
    const Logged l = b.logged()[0];
    EXPECT_EQ(l.status, 0xEE);
    EXPECT_EQ(l.address, address(0, 1));
    const unsigned ticks = l.write_data << 8 | l.read_data;
    EXPECT_GT(ticks, 0x111u);
    EXPECT_LT(ticks, 320u) << "17 s and a revolution or two: about 310 ticks";
    EXPECT_TRUE(b.halted());
    EXPECT_EQ(b.message(), "HDD - ACCESS TIME ERROR       ");
}

TEST(HardDiskLineTest, OnlyTheLineTestIsTimed)
{
    struct {
        const char* name;
        char mode;
        std::uint8_t item;
        std::uint16_t delay_ms;
        bool error;
    } const cases[] = {
        {"a manual run", '0', 0x81, 1000, true},
        {"the line test within the limit", '2', 0x81, 700, false},
        {"the random sub-test is not held to it", '2', 0x83, 1000, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bench b(generation4_form(), slow_disk(c.delay_ms));
        b.start_item(c.item, c.mode, false, true);
        ASSERT_FALSE(b.session->ended()) << b.session->fault();
        EXPECT_EQ(b.logged().empty(), !c.error || c.mode != '2') << b.logged().size();
    }
}

// The measurement reads the tick count and writes nothing: the count runs on with the clock and a midnight
// that passes during a request keeps its flag for MS-DOS.
TEST(HardDiskLineTest, TheTickCountRunsOnOverMidnight)
{
    machine::Profile p = slow_disk(300, 34);
    p.clock.start = {.year = 1995, .month = 5, .day = 31, .hour = 23, .minute = 59, .second = 58};
    Bench b(generation4_form(), p);
    std::vector<std::uint8_t> time_calls;
    b.start_item(0x81, '2', false, true, [&](framework::ModelProgram&) {
        b.intercept(0x1A, [&time_calls](machine::Registers& r, const testkit::GroupBench::PassOn& pass_on) {
            time_calls.push_back(r.ah);
            pass_on(r);
        });
    });
    ASSERT_FALSE(b.session->ended()) << b.session->fault();
    EXPECT_TRUE(b.logged().empty()) << "5 s a track, measured over midnight without a day's worth of ticks";
    EXPECT_EQ(std::count(time_calls.begin(), time_calls.end(), 0x01), 0) << "the tick count is never set";
    EXPECT_NE(b.session->peek(0x40, machine::bda::kMidnightFlag), 0) << "the flag is MS-DOS's to take";
    const std::uint32_t ticks = b.session->peek16(0x40, machine::bda::kTickCount) |
                                std::uint32_t{b.session->peek16(0x40, machine::bda::kTickCount + 2)} << 16;
    const double since_midnight = static_cast<double>(b.machine().clock().now()) / machine::kSecond - 2.0;
    EXPECT_NEAR(ticks, since_midnight * 1193182.0 / 65536.0, 2.0) << "the count ran on with the clock";
}

TEST(HardDiskLineTest, NoHardDiskPassesTheGroupOver)
{
    machine::Profile p = testkit::test_machine();
    p.hard_disk[0].present = false;
    for (const std::uint8_t item : {std::uint8_t{0x81}, std::uint8_t{0x82}, std::uint8_t{0x88}}) {
        SCOPED_TRACE(item);
        Bench b(generation4_form(), p);
        b.start_item(item, '2');
        ASSERT_TRUE(b.session->fault().empty()) << b.session->fault();
        EXPECT_TRUE(b.calls.empty()) << "not a single request";
        EXPECT_TRUE(b.logged().empty());
    }
    // The running test repeats its list for good: half a minute of it, the boot included.
    Bench b(generation4_form(), p);
    b.start_item(0x81, '0', true, true, [](framework::ModelProgram& q) { q.sys().set_byte(sys::kMenuItemChar, '6'); });
    b.session->advance(30 * machine::kSecond);
    ASSERT_NE(b.program, nullptr);
    EXPECT_TRUE(b.calls.empty());
    EXPECT_TRUE(b.logged().empty());
    EXPECT_GT(b.program->tc().word(framework::tc::kPassCount), 10) << "pass after pass";
}

// Started by hand on the same machine, the group reports what the BIOS answers for the missing drive.
TEST(HardDiskLineTest, NoHardDiskInAManualRunIsTheBiosStatus)
{
    machine::Profile p = testkit::test_machine();
    p.hard_disk[0].present = false;
    Bench b(generation4_form(), p);
    b.start_from_menus();
    b.choose(1);
    ASSERT_TRUE(b.halted());
    EXPECT_EQ(b.message(), "HDD - BAD COMMAND ERROR       ");
    EXPECT_TRUE(b.shows("#1=Non   #2=Non"));
}

} // namespace
} // namespace groups::harddisk
