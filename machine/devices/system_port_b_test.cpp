/*
 * Checks port 61h in two settings. Most tests use a bare port on a clock moved by hand, with its
 * two output lines recorded and counter 2's output replaced by a plain bool. The other two go
 * through a whole machine, where port reads cost virtual time and the real counter 2 drives bit 5.
 */
#include "machine/devices/system_port_b.h"

#include <gtest/gtest.h>

#include <vector>

#include "machine/assembly/machine.h"

namespace machine {
namespace {

// The callbacks capture `this`, so a Bench must stay where it was built. `clock` is declared
// before `port`, which keeps a reference to it.
struct Bench {
    Bench()
    {
        port.gate2 = [this](bool on) { gates.push_back(on); };
        port.speaker_data = [this](bool on) { speaker.push_back(on); };
        port.out2 = [this] { return out2; };
    }
    Clock clock;
    SystemPortB port{clock};
    std::vector<bool> gates, speaker;
    bool out2 = false;
};

TEST(SystemPortB, RefreshToggleChangesEvery15Microseconds)
{
    Bench b;
    std::vector<bool> seen;
    // Samples fall at 0, 7.5, 15, 22.5 us and so on, two in each 15 us half period, so the bit
    // reads in pairs.
    for (int i = 0; i < 8; ++i) {
        seen.push_back(b.port.in8(0x61) & 0x10);
        b.clock.advance_quietly(7500);
    }
    EXPECT_EQ(seen, (std::vector<bool>{false, false, true, true, false, false, true, true}));
}

// The wait a delay loop does on it: four low-to-high edges take about 4 x 30 us.
TEST(SystemPortB, ADelayLoopOnTheToggleTakesItsTime)
{
    Machine m{Profile{}};
    const Nanos start = m.clock().now();
    bool last = m.in8(0x61) & 0x10;
    // Nothing here moves the clock but the port reads themselves; if they cost no time the loop
    // would not end.
    for (int edges = 0; edges < 4;) {
        const bool now = m.in8(0x61) & 0x10;
        if (now && !last) ++edges;
        last = now;
    }
    const Nanos took = m.clock().now() - start;
    // The first edge comes up to 30 us after the start and the other three 30 us apart: 90 to 120
    // us, plus 5 us for the polling.
    EXPECT_GE(took, 90 * kMicrosecond);
    EXPECT_LE(took, 125 * kMicrosecond);
}

TEST(SystemPortB, SpeakerBitsDriveTheirLinesOnChangeAndReadBack)
{
    Bench b;
    // The repeated 03h must call neither line. 01h drops only the speaker bit, and F0h then drops
    // the gate, so each line sees one rise and one fall.
    b.port.out8(0x61, 0x03);
    b.port.out8(0x61, 0x03);
    b.port.out8(0x61, 0x01);
    b.port.out8(0x61, 0xF0);
    EXPECT_EQ(b.gates, (std::vector<bool>{true, false}));
    EXPECT_EQ(b.speaker, (std::vector<bool>{true, false}));
    b.port.out8(0x61, 0xFF);
    EXPECT_EQ(b.port.in8(0x61) & 0xEF, 0x0F) << "bits 4-7 read the hardware, not what was written";
    b.out2 = true;
    EXPECT_EQ(b.port.in8(0x61) & 0x20, 0x20);
}

TEST(SystemPortB, CheckLatchesSetOnlyWhileEnabledAndClearWithTheirBit)
{
    Bench b;
    EXPECT_EQ(b.port.in8(0x61) & 0xC0, 0x00) << "a healthy machine";
    b.port.raise_parity_check();
    b.port.raise_channel_check();
    EXPECT_EQ(b.port.in8(0x61) & 0xC0, 0xC0);
    b.port.out8(0x61, 0x0C); // the memory tests' latch reset: bits 2 and 3 set, then cleared
    EXPECT_EQ(b.port.in8(0x61) & 0xC0, 0x00);
    b.port.raise_parity_check();
    b.port.raise_channel_check();
    EXPECT_EQ(b.port.in8(0x61) & 0xC0, 0x00) << "held off while the bits are set";
    // Bit 3 stays high and holds off the channel check, while bit 2 is low again and lets the
    // parity check through: 80h.
    b.port.out8(0x61, 0x08);
    b.port.raise_parity_check();
    b.port.raise_channel_check();
    EXPECT_EQ(b.port.in8(0x61) & 0xC0, 0x80);
}

TEST(SystemPortB, CounterTwoOutputReachesBit5ThroughTheMachine)
{
    Machine m{Profile{}};
    m.out8(0x43, 0xB0); // counter 2, mode 0: its output goes high at the end of the count
    // The count goes in low byte first: 0010h is 16 ticks of the 1.19 MHz input, about 13 us, well
    // inside the 100 us wait.
    m.out8(0x42, 0x10);
    m.out8(0x42, 0x00);
    m.out8(0x61, 0x01); // gate on
    EXPECT_EQ(m.in8(0x61) & 0x20, 0x00);
    m.wait(100 * kMicrosecond);
    EXPECT_EQ(m.in8(0x61) & 0x20, 0x20);
}

} // namespace
} // namespace machine
