// The text screens of sub-tests 02, 03, 04 and 08 as the operator sees them, whole pages against their reviewed
// dumps, with the attributes the dump does not show; the 30-line screen of sub-test 04; the display pages.
#include <gtest/gtest.h>

#include "console/screen_text.h"
#include "groups/display/display_testing.h"

namespace groups::display {
namespace {

using namespace testing;

std::string golden(const std::string& name) { return testkit::golden("groups/display/testdata/" + name); }
std::string dump(DisplayRun& b) { return console::dump_screen(b.session->screen()); }

TEST(DisplayTextScreens, CharacterAttributesPage)
{
    DisplayRun b;
    b.start(2);
    EXPECT_EQ(dump(b), golden("character_attributes.txt"));
    const machine::TextScreen s = b.session->screen();
    EXPECT_EQ(s.columns(), 40);
    const struct {
        int row, column;
        std::uint8_t attribute;
    } cells[] = {
        {3, 5, 0x07},  {3, 34, 0x07},  {6, 5, 0x0F},  {9, 20, 0x70},  {12, 34, 0x87}, {12, 35, 0x07},
        {14, 2, 0x00}, {14, 11, 0x08}, {15, 9, 0x01}, {16, 18, 0x0C}, {21, 2, 0x07},  {21, 11, 0x0F},
        {21, 20, 0x07},
    };
    for (const auto& c : cells) EXPECT_EQ(s.attribute(c.row, c.column), c.attribute) << c.row << "," << c.column;
}

// The second screen of sub-test 02: the 16 colours of mode 13h in bars of 15 blocks with their names.
TEST(DisplayTextScreens, SixteenColoursOfMode13)
{
    DisplayRun b;
    b.start(2);
    b.keys({keys::kEnter});
    ASSERT_EQ(b.video_mode(), 0x13);
    EXPECT_EQ(graphics_row(b.machine(), 0, 40, 8), "320*200 GRAPHICS DISPLAY [ 13 ]");
    // The blocks have no letter's shape: only the names are read.
    EXPECT_EQ(graphics_row(b.machine(), 4, 40, 8).substr(21), " BLACK");
    EXPECT_EQ(graphics_row(b.machine(), 13, 40, 8).substr(21), " LIGHT   BLUE");
    EXPECT_EQ(graphics_row(b.machine(), 19, 40, 8).substr(21), " INTENSE WHITE");
    const std::optional<machine::Picture> p = machine::take_picture(b.machine().video(), b.machine().memory());
    ASSERT_TRUE(p);
    for (int c = 0; c < 16; ++c) {
        const int y = (4 + c) * 8 + 3;
        EXPECT_EQ(p->dot(5 * 8, y), c) << "the bar's first dot, colour " << c;
        EXPECT_EQ(p->dot(20 * 8 - 1, y), c) << "its last";
        EXPECT_EQ(p->dot(20 * 8, y), 0) << "then black";
    }
}

TEST(DisplayTextScreens, CharacterSetPage)
{
    DisplayRun b;
    b.start(3);
    EXPECT_EQ(dump(b), golden("character_set.txt"));
    const machine::TextScreen s = b.session->screen();
    for (int i = 0; i < 256; ++i) EXPECT_EQ(s.character(2 + 2 * (i / 40), i % 40), i);
    EXPECT_EQ(s.character(14, 16), ' ') << "64 blanks after the last code";
}

// 80 by 25 in mode 3, then 80 by 30 in mode 12h with its key line on the last row.
TEST(DisplayTextScreens, CharacterDisplayIn25And30Lines)
{
    DisplayRun b;
    b.start(4);
    EXPECT_EQ(dump(b), golden("character_display.txt"));
    b.keys({keys::kEnter});
    ASSERT_EQ(b.video_mode(), 0x12);
    machine::Machine& m = b.machine();
    EXPECT_EQ(graphics_row(m, 0, 80, 16), "80*30 CHARACTER DISPLAY [ 12 ]");
    EXPECT_EQ(graphics_row(m, 1, 80, 16), "01234567890123456789012345678901234567890123456789012345678901234567890123456789");
    std::string line27;
    for (int i = 0; i < 80; ++i) line27 += static_cast<char>(0x20 + (25 + i) % 0x80);
    EXPECT_EQ(graphics_row(m, 27, 80, 16).substr(0, 40), line27.substr(0, 40));
    EXPECT_EQ(graphics_row(m, 29, 80, 16), "PRESS [Enter] KEY");
}

// Each of the eight pages of mode 0 in turn, its number in the title and in its frame, 32 ticks each.
TEST(DisplayTextScreens, DisplayPages)
{
    DisplayRun b;
    b.start_body();
    b.choose(8);
    b.session->press(keys::kEnter);
    b.session->advance(machine::kSecond / 10);
    for (int page = 0; page < 8; ++page) {
        SCOPED_TRACE("page " + std::to_string(page));
        const char digit = static_cast<char>('0' + page);
        const machine::TextScreen s = b.session->screen();
        EXPECT_EQ(s.columns(), 40);
        EXPECT_EQ(b.session->peek(0x40, 0x62), page) << "the active page";
        EXPECT_EQ(s.line(0).substr(0, 14), std::string("DISPLAY PAGE ") + digit);
        EXPECT_EQ(s.line(2), std::string(40, digit));
        EXPECT_EQ(s.line(11), digit + std::string(38, ' ') + digit);
        EXPECT_EQ(s.line(22), std::string(40, digit));
        EXPECT_EQ(s.line(23), std::string(40, ' '));
        if (page == 5) {
            EXPECT_EQ(dump(b), golden("display_page_5.txt"));
        }
        b.session->advance(32 * machine::Nanos{54'925'000});
    }
    b.session->run_until_idle();
    EXPECT_EQ(b.run_state(), "COMPLETED  ");
}

} // namespace
} // namespace groups::display
