#include "machine/devices/text_screen.h"

#include <gtest/gtest.h>

#include "machine/assembly/machine.h"
#include "machine/bios/data_area.h"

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
    const TextScreen before = TextScreen::active(m.video());
    EXPECT_EQ(before.columns(), 80) << "before the firmware start: the 80 x 25 colour page";
    EXPECT_EQ(before.rows(), 25);

    m.post();
    int10(m, 0x0001);
    int10(m, 0x0200, 0, 0, 0x0226);
    int10(m, 0x0900 | 'W', 0x0007, 3);
    TextScreen forty = TextScreen::active(m.video());
    EXPECT_EQ(forty.columns(), 40);
    EXPECT_EQ(forty.line(2).substr(38), "WW");
    EXPECT_EQ(forty.line(3).substr(0, 2), "W ");

    int10(m, 0x0003);
    int10(m, 0x0502);
    int10(m, 0x0200, 0x0200, 0, 0x0100);
    int10(m, 0x0900 | 'P', 0x0207, 1);
    EXPECT_TRUE(TextScreen::active(m.video()).contains("P"));
    EXPECT_EQ(TextScreen::active(m.video()).character(1, 0), 'P');
    EXPECT_FALSE(TextScreen(m.memory()).contains("P")) << "page 0 is not what is shown";

    int10(m, 0x1112);
    EXPECT_EQ(TextScreen::active(m.video()).rows(), 50);

    int10(m, 0x0007);
    int10(m, 0x0E00 | 'M', 0x0007);
    const TextScreen mono = TextScreen::active(m.video());
    EXPECT_EQ(mono.character(0, 0), 'M');
    EXPECT_EQ(mono.attribute(0, 0), 0x07);
    EXPECT_EQ(m.memory().peek(0xB0000), 'M');
}

// A program that moves the display's start through the CRT controller alone, as some write their pages: the
// screen shows the page it moved to, whatever the data area still says.
TEST(TextScreen, ThePageShownIsTheCrtControllersStartAddress)
{
    Machine m{Profile{}};
    m.post();
    int10(m, 0x0003);
    for (std::uint16_t page = 0; page < 4; ++page) m.memory().poke(0xB8000 + page * 0x1000u, 'A' + page);
    const std::uint16_t page_offset = bda::kBase + bda::kVideoPageOffset;
    struct Case {
        std::uint16_t start; // in character cells, as the controller counts
        char shown;
    };
    for (const Case c : {Case{0x1000, 'C'}, Case{0x0000, 'A'}, Case{0x1800, 'D'}, Case{0x0800, 'B'}}) {
        m.out16(0x3D4, static_cast<std::uint16_t>(0x0C | (c.start & 0xFF00)));
        m.out16(0x3D4, static_cast<std::uint16_t>(0x0D | (c.start & 0x00FF) << 8));
        const TextScreen shown = TextScreen::active(m.video());
        EXPECT_EQ(shown.character(0, 0), c.shown) << "start " << c.start;
        EXPECT_EQ(shown.columns(), 80);
        EXPECT_EQ(shown.rows(), 25);
        EXPECT_EQ(m.memory().peek(page_offset) | m.memory().peek(page_offset + 1) << 8, 0)
            << "the data area still says page 0";
    }

    // An odd start shows the page from the cell it names, not rounded to a page.
    m.memory().poke(0xB8000 + 2 * 81, 'X');
    m.out16(0x3D4, 0x000C);
    m.out16(0x3D4, 0x510D);
    EXPECT_EQ(TextScreen::active(m.video()).character(0, 0), 'X');
}

} // namespace
} // namespace machine
