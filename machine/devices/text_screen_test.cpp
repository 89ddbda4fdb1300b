#include "machine/devices/text_screen.h"

#include <gtest/gtest.h>

#include "machine/core/machine.h"

namespace machine {
namespace {

void int10(Machine& m, std::uint16_t ax, std::uint16_t bx = 0, std::uint16_t cx = 0, std::uint16_t dx = 0)
{
    Registers r;
    r.ax = ax;
    r.bx = bx;
    r.cx = cx;
    r.dx = dx;
    m.interrupt(0x10, r);
}

TEST(TextScreen, ActiveFollowsTheModeThePageAndTheMonochromeMemory)
{
    Machine m{Profile{}};
    const TextScreen before = TextScreen::active(m);
    EXPECT_EQ(before.columns(), 80) << "before the firmware start: the 80 x 25 colour page";
    EXPECT_EQ(before.rows(), 25);

    m.post();
    int10(m, 0x0001);
    int10(m, 0x0200, 0, 0, 0x0226);
    int10(m, 0x0900 | 'W', 0x0007, 3);
    TextScreen forty = TextScreen::active(m);
    EXPECT_EQ(forty.columns(), 40);
    EXPECT_EQ(forty.line(2).substr(38), "WW");
    EXPECT_EQ(forty.line(3).substr(0, 2), "W ");

    int10(m, 0x0003);
    int10(m, 0x0502);
    int10(m, 0x0200, 0x0200, 0, 0x0100);
    int10(m, 0x0900 | 'P', 0x0207, 1);
    EXPECT_TRUE(TextScreen::active(m).contains("P"));
    EXPECT_EQ(TextScreen::active(m).character(1, 0), 'P');
    EXPECT_FALSE(TextScreen(m.memory()).contains("P")) << "page 0 is not what is shown";

    int10(m, 0x1112);
    EXPECT_EQ(TextScreen::active(m).rows(), 50);

    int10(m, 0x0007);
    int10(m, 0x0E00 | 'M', 0x0007);
    const TextScreen mono = TextScreen::active(m);
    EXPECT_EQ(mono.character(0, 0), 'M');
    EXPECT_EQ(mono.attribute(0, 0), 0x07);
    EXPECT_EQ(m.memory().peek(0xB0000), 'M');
}

} // namespace
} // namespace machine
