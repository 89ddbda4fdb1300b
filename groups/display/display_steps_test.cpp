// The display group's hardware steps on a machine of their own, below the frame: what they find on a sound
// adapter and on a faulty one.
#include "groups/display/display_steps.h"

#include <gtest/gtest.h>

#include "machine/assembly/machine.h"
#include "machine/devices/kbc_8042.h"
#include "machine/devices/video.h"

namespace groups::display {
namespace {

machine::Profile with(machine::Fault f)
{
    machine::Profile p;
    p.faults.push_back(f);
    return p;
}

struct Bare {
    explicit Bare(machine::Profile p = {}) : m(p) { m.post(); }
    // The mode is at most FFh, so AH stays 0, which is the BIOS function that sets a mode.
    void set_mode(std::uint8_t mode)
    {
        machine::Registers r;
        r.ax = mode;
        m.interrupt(0x10, r);
    }
    machine::Machine m;
};

TEST(DisplaySteps, LatchRoundGivesThePatternBackThroughEachPlane)
{
    Bare sound;
    // Mode 12h is a planar graphics mode with its memory at A000h, which the latch round relies
    // on.
    sound.set_mode(0x12);
    for (int plane = 0; plane < 4; ++plane)
        for (const std::uint8_t pattern : {0xFF, 0xAA, 0x55, 0x00}) EXPECT_EQ(latch_round(sound.m, plane, pattern), pattern);

    // The stuck bit turns pattern 00h into 01h on plane 3 only. Plane 2 still giving 00h shows
    // that the round reads the plane it was asked for.
    Bare faulty(with(machine::VideoPlaneStuckBitFault{.plane = 3, .address = 0, .bit = 0, .value = 1}));
    faulty.set_mode(0x12);
    EXPECT_EQ(latch_round(faulty.m, 3, 0x00), 0x01);
    EXPECT_EQ(latch_round(faulty.m, 2, 0x00), 0x00) << "the other planes' latches are sound";
}

// A word compare names the word and its two bytes, whichever byte differs.
TEST(DisplaySteps, WordCompareNamesTheWord)
{
    // The fault lies in the odd byte 2F1h, the high half of the word at 2F0h: 12h with bit 7 set
    // becomes 92h, so the word reads 9234h.
    Bare b(with(machine::StuckBitFault{.address = 0xB8000 + 0x2F1, .bit = 7, .value = 1}));
    const Fill fill = Fill::repeated(0x1234, true, 0x1000);
    write_fill(b.m, kTextSegment, fill);
    const auto differs = compare_fill(b.m, kTextSegment, fill, 0, true);
    ASSERT_TRUE(differs);
    EXPECT_EQ(differs->offset, 0x2F0);
    EXPECT_EQ(differs->expected, 0x1234);
    EXPECT_EQ(differs->read, 0x9234);
    EXPECT_FALSE(compare_fill(b.m, kTextSegment, fill, 0x2F2, true)) << "from the word after it";
    // Eight bytes make four words, 0 to 3, each with its low byte first.
    const Fill counting = Fill::counting(true, 8);
    EXPECT_EQ(counting.bytes, (std::vector<std::uint8_t>{0, 0, 1, 0, 2, 0, 3, 0}));
}

TEST(DisplaySteps, DacCompareNamesTheFirstRegisterThatDiffers)
{
    Bare sound;
    write_whole_dac(sound.m, 0x15);
    EXPECT_FALSE(compare_whole_dac(sound.m, 0x15));
    // The last component of the last register, so the writes ran through the whole table.
    EXPECT_EQ(sound.m.video().dac(255).blue, 0x15);

    // 15h has bit 5 clear, so the stuck bit adds 20h and gives 35h. Component 2 is the last of the
    // three read for register 200.
    Bare faulty(with(machine::VideoDacStuckBitFault{.entry = 200, .component = 2, .bit = 5, .value = 1}));
    write_whole_dac(faulty.m, 0x15);
    const auto differs = compare_whole_dac(faulty.m, 0x15);
    ASSERT_TRUE(differs);
    EXPECT_EQ(differs->entry, 200);
    EXPECT_EQ(differs->read, 0x35);
}

TEST(DisplaySteps, KeyboardControllerStateByteAndLamps)
{
    machine::Profile p;
    p.keyboard.kbc_state = 0x42;
    Bare b(p);
    // With interrupts on, a keyboard interrupt handler could take bytes from port 60h before the
    // polling reads do.
    b.m.cpu().cli();
    EXPECT_EQ(read_kbc_state_byte(b.m), 0x42);
    keyboard_command(b.m, 0xED);
    // The lamp bits follow EDh as a second byte with its own acknowledgement, so the same helper
    // sends both.
    keyboard_command(b.m, 0x05);
    EXPECT_EQ(b.m.keyboard().keyboard().leds(), 0x05);
}

} // namespace
} // namespace groups::display
