// Sub-test 11: the 64 bars of mode 13h and the DAC's ramps over them, then the 480 lines of mode 79h through the
// banks and the ramps of all 256 registers; the PCB test's shorter form.
#include <gtest/gtest.h>

#include <algorithm>

#include "groups/display/display_testing.h"

namespace groups::display {
namespace {

using namespace testing;

using Dac = std::array<std::uint8_t, 3>;

Dac dac(DisplayRun& b, int entry)
{
    const machine::Video::DacEntry& e = b.machine().video().dac(static_cast<std::uint8_t>(entry));
    return {e.red, e.green, e.blue};
}

// After each Enter the next ramp: red, green, blue, each register number as the component (the DAC keeps six
// bits, so the 256 registers ramp four times).
void expect_ramps(DisplayRun& b, int count)
{
    for (int component = 0; component < 3; ++component) {
        SCOPED_TRACE("component " + std::to_string(component));
        for (const int i : {0, 1, 31, count - 1}) {
            Dac want{};
            want[static_cast<std::size_t>(component)] = static_cast<std::uint8_t>(i & 0x3F);
            EXPECT_EQ(dac(b, i), want) << "register " << i;
        }
        b.keys({keys::kEnter});
    }
}

TEST(ColourDisplay, BarsRampsAndBankedLines)
{
    DisplayRun b;
    b.start(11);
    ASSERT_EQ(b.video_mode(), 0x13);
    const std::optional<machine::Picture> bars = machine::take_picture(b.machine().video(), b.machine().memory());
    ASSERT_TRUE(bars);
    for (const int x : {0, 4, 5, 160, 319}) EXPECT_EQ(bars->dot(x, 100), x / 5) << "bar of dot " << x;
    EXPECT_EQ(bars->dot(319, 0), 63) << "over every line";
    b.keys({keys::kEnter});
    expect_ramps(b, 64);

    ASSERT_EQ(b.video_mode(), 0x79);
    const machine::Video& v = b.machine().video();
    for (const std::uint32_t line : {0u, 1u, 102u, 255u, 256u, 463u})
        for (const std::uint32_t x : {0u, 639u})
            EXPECT_EQ(v.linear_byte(line * 640 + x), line & 0xFF) << "line " << line << " dot " << x;
    EXPECT_EQ(v.linear_byte(479 * 640 + 639), 479 & 0xFF) << "the last line, right of the key line's text";
    EXPECT_EQ(v.linear_byte(102 * 640 + 255), 102) << "the line that crosses the first bank's end";
    EXPECT_EQ(graphics_row(b.machine(), 29, 80, 16), "PRESS [Enter] KEY") << "on the 30-line screen's last row";
    b.keys({keys::kEnter});
    expect_ramps(b, 256);
    EXPECT_EQ(b.run_state(), "COMPLETED  ");
}

// The PCB test draws the banked lines alone and waits for Enter once.
TEST(ColourDisplay, PcbTestShowsTheBankedLinesOnly)
{
    DisplayRun b;
    b.start_item(0x4B, {.mode = '3', .set = [&](framework::ModelProgram&) { b.trace_video(); }});
    ASSERT_EQ(b.video_mode(), 0x79);
    const std::vector<std::uint8_t> modes = b.modes_set();
    EXPECT_EQ(std::count(modes.begin(), modes.end(), 0x13), 0) << "no bars";
    b.keys({keys::kEnter});
    EXPECT_NE(b.video_mode(), 0x79);
}

} // namespace
} // namespace groups::display
