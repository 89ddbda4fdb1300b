// Sub-tests 05 and 09 beyond their pictures: the colour sets and the palette byte of the 320-dot screens, and the
// "H" screen with the colour-CRT question, the border colours and what the border test puts back.
#include <gtest/gtest.h>

#include "groups/display/display_testing.h"

namespace groups::display {
namespace {

using namespace testing;

constexpr machine::Nanos kTick = 54'925'000;

std::array<std::uint8_t, 3> cga_palette(DisplayRun& b)
{
    const machine::Video& v = b.machine().video();
    return {v.attribute(1), v.attribute(2), v.attribute(3)};
}

// Mode 4 with the bright colours off: colour set 0 for 32 ticks, then colour set 1 until a key; then mode 0Dh
// the same way, with A5h in plane 3 just past its 200 lines.
TEST(DisplayGraphicsScreens, ColourSetsOfThe320DotModes)
{
    DisplayRun b;
    b.start_body();
    b.choose(5);
    b.session->press(keys::kEnter);
    b.session->advance(kTick);
    ASSERT_EQ(b.video_mode(), 0x04);
    EXPECT_EQ(b.session->peek(0x40, 0x66) & 0x10, 0) << "the bright colours off";
    EXPECT_EQ(graphics_row(b.machine(), 2, 40, 8), "COLOR SET 0 : [4]");
    EXPECT_EQ(cga_palette(b), (std::array<std::uint8_t, 3>{0x02, 0x04, 0x14})) << "green, red, brown";
    b.session->run_until_idle();
    EXPECT_EQ(graphics_row(b.machine(), 2, 40, 8), "COLOR SET 1 : [4]");
    EXPECT_EQ(cga_palette(b), (std::array<std::uint8_t, 3>{0x03, 0x05, 0x07})) << "cyan, magenta, white";
    EXPECT_EQ(graphics_row(b.machine(), 5, 40, 8), "       GREEN     RED      BROWN");
    EXPECT_EQ(graphics_row(b.machine(), 6, 40, 8), "       CYAN      MAGENTA  WHITE");
    b.keys({'q'});
    ASSERT_EQ(b.video_mode(), 0x0D);
    EXPECT_EQ(graphics_row(b.machine(), 2, 40, 8), "COLOR SET 1 : [D]");
    EXPECT_EQ(b.machine().video().plane_byte(3, 0x1F40), 0xA5);
    b.keys({'q'});
    EXPECT_EQ(b.run_state(), "COMPLETED  ");
}

// The 'H' screen of mode 12h waits for a key, then the question in mode 2 takes '1' or '2' only.
TEST(DisplayGraphicsScreens, HPatternAndTheColourCrtQuestion)
{
    DisplayRun b;
    b.start(9);
    ASSERT_EQ(b.video_mode(), 0x12);
    for (const int row : {0, 15, 29}) EXPECT_EQ(graphics_row(b.machine(), row, 80, 16), std::string(80, 'H')) << row;
    b.keys({'z'});
    ASSERT_EQ(b.video_mode(), 0x02);
    EXPECT_EQ(b.at(14, 20, 38), " Setting the color CRT (1:yes/2:no) ? ");
    b.answer("5");
    EXPECT_EQ(b.at(14, 20, 39), " Setting the color CRT (1:yes/2:no) ?  ") << "asked again, the field blank";
    b.answer("2");
    EXPECT_EQ(b.run_state(), "COMPLETED  ");
}

// A colour CRT: the extended registers switched for it, seven border colours from 7 down, one a key, and the
// registers back after the last. Ctrl+Break counts as a key there (the key waits are plain BIOS reads); the run
// then ends at the next poll, with the registers back as well.
TEST(DisplayGraphicsScreens, BorderColoursOnTheColourCrt)
{
    for (const bool broken : {false, true}) {
        SCOPED_TRACE(broken ? "a break at the fourth colour" : "all seven");
        DisplayRun b;
        b.start_body();
        b.machine().out16(0x3C4, 0x8305); // sequencer 05h as the panel left it
        b.choose(9);
        b.start_run();
        b.keys({'z'});
        b.answer("1");
        machine::Video& v = b.machine().video();
        ASSERT_EQ(b.video_mode(), 0x12);
        EXPECT_EQ(graphics_row(b.machine(), 14, 80, 16), "           [ Border color test ( 7 times press [Enter] key ) ]");
        EXPECT_EQ(v.sequencer(0x05), 0x03);
        EXPECT_EQ(v.graphics(0x0E), 0x00);
        for (std::uint8_t colour = 7; colour >= 1; --colour) {
            EXPECT_EQ(v.attribute(0x11), colour);
            b.keys({broken && colour == 4 ? keys::kCtrlBreak : keys::kEnter});
        }
        EXPECT_TRUE(b.in_subtest_menu());
        EXPECT_EQ(b.run_state(), broken ? "           " : "COMPLETED  ");
        EXPECT_EQ(v.sequencer(0x05), 0x83);
        EXPECT_EQ(v.graphics(0x0E), 0x80);
        EXPECT_EQ(v.graphics(0x0F), 0x00) << "locked again";
    }
}

} // namespace
} // namespace groups::display
