#include "console/cell_style.h"

#include <gtest/gtest.h>

namespace console {
namespace {

TEST(CellStyle, ColourAttributeGivesSixteenForegroundsEightBackgroundsAndBlink)
{
    struct Case {
        std::uint8_t attribute;
        CellStyle style;
    };
    const std::vector<Case> cases = {
        {0x07, {7, 0, false, false}},  {0x1F, {15, 1, false, false}}, {0x70, {0, 7, false, false}},
        {0x4E, {14, 4, false, false}}, {0x8C, {12, 0, true, false}},  {0xF0, {0, 7, true, false}},
    };
    for (const Case& c : cases) {
        const CellStyle s = colour_cell_style(c.attribute);
        EXPECT_EQ(s.foreground, c.style.foreground) << int(c.attribute);
        EXPECT_EQ(s.background, c.style.background) << int(c.attribute);
        EXPECT_EQ(s.blink, c.style.blink) << int(c.attribute);
    }
}

TEST(CellStyle, MonochromeAttributeReadsTheMonochromeWay)
{
    struct Case {
        std::uint8_t attribute;
        CellStyle style;
    };
    const std::vector<Case> cases = {
        {0x00, {0, 0, false, false}},  {0x88, {0, 0, false, false}}, {0x07, {7, 0, false, false}},
        {0x0F, {15, 0, false, false}}, {0x01, {7, 0, false, true}},  {0x09, {15, 0, false, true}},
        {0x70, {0, 7, false, false}},  {0xF0, {0, 7, true, false}},  {0x87, {7, 0, true, false}},
    };
    for (const Case& c : cases) {
        const CellStyle s = mono_cell_style(c.attribute);
        EXPECT_EQ(s.foreground, c.style.foreground) << int(c.attribute);
        EXPECT_EQ(s.background, c.style.background) << int(c.attribute);
        EXPECT_EQ(s.blink, c.style.blink) << int(c.attribute);
        EXPECT_EQ(s.underline, c.style.underline) << int(c.attribute);
    }
}

TEST(CellStyle, PcColoursInTerminalOrder)
{
    const int want[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
    for (int c = 0; c < 16; ++c) EXPECT_EQ(terminal_colour(c), want[c]) << c;
}

TEST(CellStyle, DoubledCellsKeepLinesJoined)
{
    EXPECT_EQ(doubled_glyphs('A'), std::make_pair(U'A', U' '));
    EXPECT_EQ(doubled_glyphs(0xC4), std::make_pair(U'\u2500', U'\u2500'));  // ─
    EXPECT_EQ(doubled_glyphs(0xDA), std::make_pair(U'\u250C', U'\u2500'));  // ┌ reaches right
    EXPECT_EQ(doubled_glyphs(0xBF), std::make_pair(U'\u2510', U' '));       // ┐ does not
    EXPECT_EQ(doubled_glyphs(0xC9), std::make_pair(U'\u2554', U'\u2550'));  // ╔
    EXPECT_EQ(doubled_glyphs(0xDB), std::make_pair(U'\u2588', U'\u2588'));  // █
    EXPECT_EQ(doubled_glyphs(0xDD), std::make_pair(U'\u2588', U' '));       // ▌ is the left column
    EXPECT_EQ(doubled_glyphs(0xDE), std::make_pair(U' ', U'\u2588'));
}

} // namespace
} // namespace console
