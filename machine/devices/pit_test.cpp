#include "machine/devices/pit.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <vector>

namespace machine {
namespace {

using Tone = Pit::Tone;

// Exact nanoseconds of `clocks` input clocks, rounded down; tests allow for the rounding where it matters.
Nanos clocks_ns(std::uint64_t clocks)
{
    return static_cast<Nanos>(static_cast<unsigned __int128>(clocks) * kSecond / Pit::kInputHz);
}

constexpr Nanos kTickNs = 839; // one input clock, rounded up

class PitTest : public ::testing::Test {
protected:
    PitTest()
    {
        pit.out0 = [this](bool level) {
            if (level && !line) rises.push_back(clock.now());
            line = level;
        };
    }

    void run_to(Nanos t)
    {
        while (clock.step_to(t)) {}
    }
    void program(int counter, std::uint8_t control, std::optional<std::uint16_t> count)
    {
        pit.out8(0x43, control);
        if (!count) return;
        const auto port = static_cast<std::uint16_t>(0x40 + counter);
        const int rw = (control >> 4) & 3;
        if (rw != 2) pit.out8(port, static_cast<std::uint8_t>(*count));
        if (rw != 1) pit.out8(port, static_cast<std::uint8_t>(*count >> 8));
    }
    std::uint16_t read_word(int counter)
    {
        const auto port = static_cast<std::uint16_t>(0x40 + counter);
        const std::uint8_t lo = pit.in8(port);
        return static_cast<std::uint16_t>(lo | pit.in8(port) << 8);
    }

    Clock clock;
    Pit pit{clock};
    bool line = true;
    std::vector<Nanos> rises;
};

// --- counter 0 as the system tick ------------------------------------------------------------------------------

struct TickCase {
    const char* name;
    std::optional<std::uint8_t> control; // none: as reset leaves it
};
void PrintTo(const TickCase& c, std::ostream* os) { *os << c.name; }

class PitTick : public PitTest, public ::testing::WithParamInterface<TickCase> {};

TEST_P(PitTick, CountZeroGives1092RisingEdgesAMinuteEachOnePeriodApart)
{
    if (GetParam().control) program(0, *GetParam().control, 0x0000);
    run_to(kMinute);
    EXPECT_NEAR(static_cast<double>(rises.size()), 1092.0, 1.0);
    const Nanos period = clocks_ns(0x10000);
    for (std::size_t k = 1; k < rises.size(); ++k) {
        const Nanos gap = rises[k] - rises[k - 1];
        ASSERT_TRUE(gap == period || gap == period + 1) << "edge " << k << " came " << gap << " ns after the last";
    }
}

INSTANTIATE_TEST_SUITE_P(Pit, PitTick,
                         ::testing::Values(TickCase{"AfterReset", std::nullopt}, TickCase{"Mode3", 0x36},
                                           TickCase{"Mode2", 0x34}, TickCase{"Mode7IsMode3", 0x3E},
                                           TickCase{"Mode6IsMode2", 0x3C}),
                         [](const auto& info) { return info.param.name; });

TEST_F(PitTest, OneVirtualHourOfTicks)
{
    run_to(kHour);
    EXPECT_NEAR(static_cast<double>(rises.size()), 65543.0, 1.0);
}

TEST_F(PitTest, TicksDoNotDriftOver48VirtualHours)
{
    std::uint64_t edges = 0;
    Nanos last = 0;
    pit.out0 = [&](bool level) {
        if (!level) return;
        ++edges;
        last = clock.now();
    };
    run_to(48 * kHour);
    // Edge k falls k periods after the start, give or take the clock that loads the count; a period rounded to
    // whole nanoseconds would be half a millisecond off by now.
    const Nanos expected = clocks_ns(edges * 0x10000);
    EXPECT_NEAR(static_cast<double>(last), static_cast<double>(expected), 2.0 * kTickNs);
    EXPECT_NEAR(static_cast<double>(edges), 48.0 * 3600 * Pit::kInputHz / 0x10000, 1.0);
}

TEST_F(PitTest, ResetStartsTheTickFromNow)
{
    run_to(5 * kSecond + 123);
    program(0, 0x30, 0xFFFF);
    rises.clear();
    pit.reset();
    run_to(6 * kSecond);
    ASSERT_FALSE(rises.empty());
    EXPECT_NEAR(static_cast<double>(rises[0]), static_cast<double>(5 * kSecond + 123 + clocks_ns(0x10000)),
                2.0 * kTickNs);
    const std::uint8_t refresh = pit.in8(0x41);
    EXPECT_GE(refresh, 1);
    EXPECT_LE(refresh, 18) << "counter 1 counts the refresh period";
}

// --- periodic modes with small counts --------------------------------------------------------------------------

struct PeriodCase {
    const char* name;
    std::uint8_t control;
    std::uint16_t count;
};
void PrintTo(const PeriodCase& c, std::ostream* os) { *os << c.name; }

class PitPeriod : public PitTest, public ::testing::WithParamInterface<PeriodCase> {};

TEST_P(PitPeriod, OneRisingEdgePerCountClocks)
{
    const PeriodCase& c = GetParam();
    run_to(3 * kMillisecond);
    program(0, c.control, c.count);
    const Nanos start = clock.now();
    run_to(start + 10 * kMillisecond);
    ASSERT_FALSE(rises.empty());
    EXPECT_NEAR(static_cast<double>(rises[0] - start), static_cast<double>(clocks_ns(c.count)), 2.0 * kTickNs);
    for (std::size_t k = 1; k < rises.size(); ++k) {
        const Nanos expected = clocks_ns(k * c.count);
        const Nanos got = rises[k] - rises[0];
        ASSERT_TRUE(got + 1 >= expected && got <= expected + 1) << "edge " << k << ": " << got << " ns, not "
                                                                 << expected;
    }
    const double per_10ms = 10e-3 * Pit::kInputHz / c.count;
    EXPECT_NEAR(static_cast<double>(rises.size()), per_10ms, 1.0);
}

INSTANTIATE_TEST_SUITE_P(Pit, PitPeriod,
                         ::testing::Values(PeriodCase{"Mode2Count100", 0x34, 100},
                                           PeriodCase{"Mode2Count2", 0x34, 2},
                                           PeriodCase{"Mode3Count1000", 0x36, 1000},
                                           PeriodCase{"Mode3OddCount", 0x36, 999},
                                           PeriodCase{"Mode6Count100", 0x3C, 100},
                                           PeriodCase{"Mode2LsbOnly", 0x14, 200},
                                           PeriodCase{"Mode3MsbOnly", 0x26, 0x0200}),
                         [](const auto& info) { return info.param.name; });

TEST_F(PitTest, NewCountInMode2WaitsForTheEndOfThePeriod)
{
    program(0, 0x34, 1000);
    run_to(clocks_ns(1500));
    ASSERT_EQ(rises.size(), 1u);
    pit.out8(0x40, 500 & 0xFF);
    pit.out8(0x40, 500 >> 8);
    const std::uint16_t now_count = read_word(0);
    EXPECT_GT(now_count, 480) << "the period under way still counts down from 1000";
    run_to(clocks_ns(3200));
    ASSERT_EQ(rises.size(), 4u);
    EXPECT_NEAR(static_cast<double>(rises[1] - rises[0]), static_cast<double>(clocks_ns(1000)), 2.0);
    EXPECT_NEAR(static_cast<double>(rises[2] - rises[1]), static_cast<double>(clocks_ns(500)), 2.0);
    EXPECT_NEAR(static_cast<double>(rises[3] - rises[2]), static_cast<double>(clocks_ns(500)), 2.0);
}

TEST_F(PitTest, ControlWordStopsTheTickUntilACountIsWritten)
{
    run_to(kSecond);
    pit.out8(0x43, 0x36);
    rises.clear();
    run_to(2 * kSecond);
    EXPECT_TRUE(rises.empty());
    EXPECT_EQ(clock.next_due(), kNever);
    pit.out8(0x40, 0x00);
    EXPECT_EQ(clock.next_due(), kNever) << "the LSB alone loads nothing";
    pit.out8(0x40, 0x10);
    run_to(3 * kSecond);
    EXPECT_NEAR(static_cast<double>(rises.size()), 1193182.0 / 0x1000, 1.0);
}

// --- mode 0 ----------------------------------------------------------------------------------------------------

TEST_F(PitTest, Mode0LowAfterTheWriteHighOnceAtTerminalCount)
{
    run_to(kMillisecond);
    pit.out8(0x43, 0x30);
    EXPECT_FALSE(line) << "the control word drops the output";
    pit.out8(0x40, 1000 & 0xFF);
    pit.out8(0x40, 1000 >> 8);
    run_to(kSecond);
    ASSERT_EQ(rises.size(), 1u);
    EXPECT_NEAR(static_cast<double>(rises[0]), static_cast<double>(kMillisecond + clocks_ns(1000)), 2.0 * kTickNs);
    EXPECT_TRUE(line);
}

TEST_F(PitTest, Mode0FirstByteOfANewCountStopsAndDropsTheOutput)
{
    program(0, 0x30, 100);
    run_to(kMillisecond);
    ASSERT_EQ(rises.size(), 1u);
    pit.out8(0x40, 0x20);
    EXPECT_FALSE(line);
    const std::uint16_t held = read_word(0);
    run_to(2 * kMillisecond);
    EXPECT_EQ(read_word(0), held) << "no counting between the two bytes";
    pit.out8(0x40, 0x03); // 0320h = 800
    run_to(2 * kMillisecond + clocks_ns(790));
    EXPECT_EQ(rises.size(), 1u);
    run_to(3 * kMillisecond);
    ASSERT_EQ(rises.size(), 2u);
    EXPECT_NEAR(static_cast<double>(rises[1]), static_cast<double>(2 * kMillisecond + clocks_ns(800)),
                2.0 * kTickNs);
}

// --- reading counts --------------------------------------------------------------------------------------------

struct ReadCase {
    const char* name;
    std::uint8_t control;
    std::uint16_t count;
    Nanos when;            // after the count was written at time zero
    std::uint16_t expected; // as read: BCD digits in BCD mode
    int tolerance;
};
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class PitRead : public PitTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(PitRead, CountFollowsVirtualTime)
{
    const ReadCase& c = GetParam();
    program(0, c.control, c.count);
    run_to(c.when);
    EXPECT_NEAR(read_word(0), c.expected, c.tolerance);
}

// One millisecond is 1193.182 input clocks.
INSTANTIATE_TEST_SUITE_P(
    Pit, PitRead,
    ::testing::Values(ReadCase{"Mode0", 0x30, 5000, kMillisecond, 5000 - 1193, 1},
                      ReadCase{"Mode0WrapsPastTerminalCount", 0x30, 100, kMillisecond, 0x10000 + 100 - 1193, 1},
                      ReadCase{"Mode2SecondPeriod", 0x34, 1000, kMillisecond, 1000 - 193, 1},
                      ReadCase{"Mode3HighHalfByTwos", 0x36, 1000, 100 * kMicrosecond, 1000 - 2 * 119, 2},
                      ReadCase{"Mode3LowHalfByTwos", 0x36, 1000, 500 * kMicrosecond, 1000 - 2 * (596 - 500), 2},
                      ReadCase{"Mode2CountZeroIs65536", 0x34, 0, kMillisecond, 0x10000 - 1193, 1},
                      ReadCase{"Mode2Bcd", 0x35, 0x1000, kMillisecond, 0x0807, 1},
                      ReadCase{"Mode2BcdCountZeroIs10000", 0x35, 0x0000, kMillisecond, 0x8807, 1}),
    [](const auto& info) { return info.param.name; });

TEST_F(PitTest, ReadOrderFollowsTheReadWriteBits)
{
    program(0, 0x14, 240); // LSB only
    run_to(100 * kMicrosecond);
    EXPECT_NEAR(pit.in8(0x40), 240 - 119, 1);
    EXPECT_NEAR(pit.in8(0x40), 240 - 119, 1) << "every read is the LSB";
    program(0, 0x24, 0x1000); // MSB only
    run_to(1100 * kMicrosecond);
    EXPECT_EQ(pit.in8(0x40), (0x1000 - 1193) >> 8);
    EXPECT_EQ(pit.in8(0x40), (0x1000 - 1193) >> 8);
}

TEST_F(PitTest, LatchHoldsTheCountUntilBothBytesAreRead)
{
    program(0, 0x34, 50000);
    run_to(kMillisecond);
    pit.out8(0x43, 0x00);
    run_to(kMillisecond + 400 * kMicrosecond);
    pit.out8(0x43, 0x00); // a second latch before reading keeps the first value
    run_to(2 * kMillisecond);
    const std::uint8_t lo = pit.in8(0x40);
    run_to(3 * kMillisecond);
    const std::uint16_t latched = static_cast<std::uint16_t>(lo | pit.in8(0x40) << 8);
    EXPECT_NEAR(latched, 50000 - 1193, 1);
    EXPECT_NEAR(read_word(0), 50000 - 3 * 1193, 2) << "after the MSB the counter reads live again";
}

TEST_F(PitTest, LatchCommandKeepsTheMode)
{
    program(0, 0x30, 1000);
    pit.out8(0x43, 0x00);
    EXPECT_EQ(read_word(0), 1000);
    run_to(kMillisecond);
    ASSERT_EQ(rises.size(), 1u) << "the latch command did not stop the count";
}

TEST_F(PitTest, ControlPortReadsFloatingBus) { EXPECT_EQ(pit.in8(0x43), 0xFF); }

// --- read-back -------------------------------------------------------------------------------------------------

TEST_F(PitTest, ReadBackGivesStatusThenCount)
{
    run_to(kMillisecond);
    pit.out8(0x43, 0xC2); // count and status of counter 0
    run_to(2 * kMillisecond);
    EXPECT_EQ(pit.in8(0x40), 0x80 | 0x36) << "output high in the first half, count loaded, mode 3 binary";
    EXPECT_NEAR(read_word(0), 0x10000 - 2 * 1194, 4) << "the count latched at 1 ms";
}

TEST_F(PitTest, ReadBackStatusShowsNullCountUntilTheCountIsLoaded)
{
    program(1, 0x70, std::nullopt); // counter 1, mode 0
    pit.out8(0x43, 0xE4);           // status only, counter 1
    EXPECT_EQ(pit.in8(0x41), 0x40 | 0x30) << "output low, null count";
    pit.out8(0x41, 0x00);
    pit.out8(0x41, 0x01);
    run_to(10 * kMicrosecond);
    pit.out8(0x43, 0xE4);
    EXPECT_EQ(pit.in8(0x41), 0x30);
    EXPECT_NEAR(pit.in8(0x41), 256 - 11, 1) << "with the status read, the counter reads live";
}

TEST_F(PitTest, ReadBackKeepsBcdAndTheModeAsWritten)
{
    program(1, 0x7D, 0x0100); // counter 1, mode 6, BCD
    pit.out8(0x43, 0xE4);
    EXPECT_EQ(pit.in8(0x41), 0x80 | 0x3D);
}

TEST_F(PitTest, ReadBackLatchesEverySelectedCounterAtOnce)
{
    program(1, 0x74, 30000);
    program(2, 0xB0, 20000);
    pit.set_gate2(true);
    run_to(kMillisecond);
    pit.out8(0x43, 0xDE); // counts of counters 0, 1 and 2
    run_to(5 * kMillisecond);
    EXPECT_NEAR(read_word(0), 0x10000 - 2 * 1194, 4);
    EXPECT_NEAR(read_word(1), 30000 - 1193, 1);
    EXPECT_NEAR(read_word(2), 20000 - 1193, 1);
    EXPECT_NEAR(read_word(1), 30000 - 5 * 1193, 2) << "each latch is read once";
}

TEST_F(PitTest, ReadBackNewCountInMode2ShowsNullCountUntilTheReload)
{
    program(0, 0x34, 1000);
    run_to(clocks_ns(1500));
    pit.out8(0x40, 0xF4);
    pit.out8(0x40, 0x01);
    pit.out8(0x43, 0xE2);
    EXPECT_EQ(pit.in8(0x40) & 0x40, 0x40);
    run_to(clocks_ns(2100));
    pit.out8(0x43, 0xE2);
    EXPECT_EQ(pit.in8(0x40) & 0x40, 0x00);
}

// --- counter 2: gate, output and speaker -----------------------------------------------------------------------

TEST_F(PitTest, Counter2Mode3OutputIsASquareWaveWhileGated)
{
    program(2, 0xB6, 1000);
    EXPECT_TRUE(pit.out2());
    run_to(kMillisecond);
    pit.set_gate2(true);
    run_to(kMillisecond + 100 * kMicrosecond);
    EXPECT_TRUE(pit.out2());
    run_to(kMillisecond + 600 * kMicrosecond);
    EXPECT_FALSE(pit.out2()) << "past half of 1000 clocks";
    run_to(kMillisecond + 900 * kMicrosecond);
    EXPECT_TRUE(pit.out2()) << "the next period began at 838 us";
    run_to(kMillisecond + 1400 * kMicrosecond);
    EXPECT_FALSE(pit.out2());
    pit.set_gate2(false);
    EXPECT_TRUE(pit.out2()) << "a low gate forces the output high";
}

TEST_F(PitTest, Counter2Mode0CountsOnlyWhileTheGateIsHigh)
{
    program(2, 0xB0, 2000);
    run_to(5 * kMillisecond);
    EXPECT_EQ(read_word(2), 2000) << "gate low since the write";
    EXPECT_FALSE(pit.out2());
    pit.set_gate2(true);
    run_to(6 * kMillisecond);
    pit.set_gate2(false);
    const std::uint16_t paused = read_word(2);
    EXPECT_NEAR(paused, 2000 - 1193, 1);
    run_to(20 * kMillisecond);
    EXPECT_EQ(read_word(2), paused);
    EXPECT_FALSE(pit.out2());
    pit.set_gate2(true);
    run_to(20 * kMillisecond + 600 * kMicrosecond);
    EXPECT_FALSE(pit.out2()) << "about 808 clocks were left, 716 have passed";
    run_to(20 * kMillisecond + 700 * kMicrosecond);
    EXPECT_TRUE(pit.out2());
}

TEST_F(PitTest, Counter2Mode1IsAOneShotTriggeredByTheGate)
{
    program(2, 0xB2, 1000);
    run_to(kMillisecond);
    EXPECT_TRUE(pit.out2()) << "armed, not triggered";
    pit.set_gate2(true);
    run_to(kMillisecond + 500 * kMicrosecond);
    EXPECT_FALSE(pit.out2());
    run_to(kMillisecond + 900 * kMicrosecond);
    EXPECT_TRUE(pit.out2()) << "1000 clocks after the trigger";
    pit.set_gate2(false);
    pit.set_gate2(true);
    run_to(kMillisecond + 1000 * kMicrosecond);
    EXPECT_FALSE(pit.out2()) << "a new rising gate triggers again";
}

TEST_F(PitTest, ToneLastsWhileGateAndDataAreOn)
{
    program(2, 0xB6, 1193);
    run_to(kMillisecond);
    pit.set_gate2(true);
    pit.set_speaker_data(true);
    run_to(50 * kMillisecond);
    const std::optional<Tone> on = pit.sounding();
    ASSERT_TRUE(on);
    EXPECT_EQ(*on, (Tone{kMillisecond, 49 * kMillisecond, 1193182.0 / 1193}));
    run_to(101 * kMillisecond);
    pit.set_gate2(false);
    EXPECT_FALSE(pit.sounding());
    run_to(200 * kMillisecond);
    pit.set_gate2(true);
    run_to(250 * kMillisecond);
    pit.out8(0x42, 596 & 0xFF);
    pit.out8(0x42, 596 >> 8);
    run_to(300 * kMillisecond);
    pit.set_speaker_data(false);
    const std::vector<Tone> expected{{kMillisecond, 100 * kMillisecond, 1193182.0 / 1193},
                                     {200 * kMillisecond, 50 * kMillisecond, 1193182.0 / 1193},
                                     {250 * kMillisecond, 50 * kMillisecond, 1193182.0 / 596}};
    EXPECT_EQ(pit.tones(), expected);
}

TEST_F(PitTest, ControlWordEndsTheToneAndTheNewCountStartsAnother)
{
    program(2, 0xB6, 2000);
    pit.set_gate2(true);
    pit.set_speaker_data(true);
    run_to(10 * kMillisecond);
    pit.out8(0x43, 0xB6);
    run_to(11 * kMillisecond);
    pit.out8(0x42, 0xE8);
    pit.out8(0x42, 0x03);
    run_to(20 * kMillisecond);
    pit.set_gate2(false);
    const std::vector<Tone> expected{{0, 10 * kMillisecond, 1193182.0 / 2000},
                                     {11 * kMillisecond, 9 * kMillisecond, 1193182.0 / 1000}};
    EXPECT_EQ(pit.tones(), expected);
}

TEST_F(PitTest, RewritingTheSameCountKeepsOneTone)
{
    program(2, 0xB6, 1500);
    pit.set_gate2(true);
    pit.set_speaker_data(true);
    run_to(10 * kMillisecond);
    pit.out8(0x42, 1500 & 0xFF);
    pit.out8(0x42, 1500 >> 8);
    run_to(20 * kMillisecond);
    pit.set_speaker_data(false);
    EXPECT_EQ(pit.tones(), (std::vector<Tone>{{0, 20 * kMillisecond, 1193182.0 / 1500}}));
}

struct SilentCase {
    const char* name;
    std::uint8_t control;
    bool count;
    bool gate;
    bool data;
};
void PrintTo(const SilentCase& c, std::ostream* os) { *os << c.name; }

class PitSilent : public PitTest, public ::testing::WithParamInterface<SilentCase> {};

TEST_P(PitSilent, NoTone)
{
    const SilentCase& c = GetParam();
    program(2, c.control, c.count ? std::optional<std::uint16_t>(1000) : std::nullopt);
    pit.set_gate2(c.gate);
    pit.set_speaker_data(c.data);
    run_to(10 * kMillisecond);
    EXPECT_FALSE(pit.sounding());
    pit.set_gate2(false);
    pit.set_speaker_data(false);
    EXPECT_TRUE(pit.tones().empty());
}

INSTANTIATE_TEST_SUITE_P(Pit, PitSilent,
                         ::testing::Values(SilentCase{"GateOnly", 0xB6, true, true, false},
                                           SilentCase{"DataOnly", 0xB6, true, false, true},
                                           SilentCase{"Mode0", 0xB0, true, true, true},
                                           SilentCase{"Mode2", 0xB4, true, true, true},
                                           SilentCase{"NoCountAfterControlWord", 0xB6, false, true, true}),
                         [](const auto& info) { return info.param.name; });

TEST_F(PitTest, ToneOfNoDurationIsNotKept)
{
    program(2, 0xB6, 1000);
    pit.set_speaker_data(true);
    pit.set_gate2(true);
    pit.set_gate2(false);
    EXPECT_TRUE(pit.tones().empty());
}

// --- bad programming -------------------------------------------------------------------------------------------

TEST_F(PitTest, EveryControlWordAndCountIsSafe)
{
    for (int control = 0; control < 256; ++control) {
        const auto v = static_cast<std::uint8_t>(control);
        pit.out8(0x43, v);
        for (std::uint16_t port = 0x40; port <= 0x42; ++port) {
            pit.out8(port, static_cast<std::uint8_t>(v * 7));
            pit.out8(port, v);
            pit.set_gate2(control & 1);
            pit.set_speaker_data(control & 2);
        }
        run_to(clock.now() + 5 * kMicrosecond);
        for (std::uint16_t port = 0x40; port <= 0x43; ++port) pit.in8(port);
        (void)pit.out2();
    }
    pit.reset();
    rises.clear();
    run_to(clock.now() + kSecond);
    EXPECT_NEAR(static_cast<double>(rises.size()), 18.2, 1.0) << "reset brings the tick back";
}

} // namespace
} // namespace machine
