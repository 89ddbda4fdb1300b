// The DISPLAY TEST's sub-tests on the test program's bench, on its healthy machine: the modes each draws in, the
// operator's waits in a manual run and the timed looks of the running and line tests, the pages, and the border
// test's registers.
#include <gtest/gtest.h>

#include <algorithm>

#include "groups/display/display_testing.h"

namespace groups::display {
namespace {

using namespace testing;

constexpr machine::Nanos kTick = 54'925'000; // 65536 counts of the timer's 1193182 Hz

// Each sub-test from the menu, once, the operator answering every wait: the modes it draws in, how many waits
// it has, and its end in a text mode with nothing logged.
TEST(DisplayModule, EachSubTestDrawsItsModesAndEndsCompleted)
{
    struct Case {
        int sub_test;
        std::vector<std::uint8_t> modes;
        std::vector<std::uint16_t> answers; // one a wait
    };
    const std::uint16_t enter = keys::kEnter;
    const Case cases[] = {
        {1, {0x10, 0x02, 0x7C, 0x03}, {}},
        {2, {0x01, 0x13}, {enter, enter}},
        {3, {0x01}, {enter}},
        {4, {0x03, 0x12}, {enter, enter}},
        {5, {0x04, 0x0D, 0x01}, {' ', 'x'}}, // any key ends a colour screen
        {6, {0x06, 0x0E, 0x01}, {enter, enter}},
        {7, {0x10, 0x12, 0x01}, {enter, enter}},
        {8, {0x00, 0x01}, {}},
        {9, {0x12, 0x02}, {'x', '2', enter}},
        {10, {0x03, 0x03, 0x12, 0x03}, {enter, enter}},
        {11, {0x13, 0x79}, {enter, enter, enter, enter, enter, enter, enter, enter}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("sub-test " + std::to_string(c.sub_test));
        DisplayRun b;
        b.start_body();
        b.choose(c.sub_test);
        b.trace_video();
        b.start_run();
        for (const std::uint16_t key : c.answers) {
            ASSERT_FALSE(b.in_subtest_menu()) << "ended before its waits were answered";
            b.keys({key});
        }
        ASSERT_FALSE(b.session->ended()) << b.session->fault();
        EXPECT_TRUE(b.in_subtest_menu()) << b.session->screen().text();
        EXPECT_EQ(b.run_state(), "COMPLETED  ");
        EXPECT_TRUE(b.logged().empty());
        EXPECT_TRUE(holds(b.modes_set(), c.modes)) << listed(b.modes_set());
    }
}

// Every mode the module sets hides the cursor after it, but the colour screens of sub-test 05, which leave it.
TEST(DisplayModule, ModeSetsHideTheCursor)
{
    for (const int n : {6, 5}) {
        DisplayRun b;
        b.start_body();
        b.choose(n);
        b.trace_video();
        b.start_run();
        const auto& calls = b.video_calls;
        const auto graphics = std::find_if(calls.begin(), calls.end(), [](const VideoCall& c) {
            return c.ax == 0x0006 || c.ax == 0x0004;
        });
        ASSERT_NE(graphics, calls.end());
        ASSERT_NE(graphics + 1, calls.end());
        const bool hidden = graphics[1].ax >> 8 == 0x01 && graphics[1].cx == 0x2000;
        EXPECT_EQ(hidden, n == 6) << n;
    }
}

// A manual run's viewing screen stays until Enter: other keys and time do not end it.
TEST(DisplayModule, AViewingScreenWaitsForEnter)
{
    DisplayRun b;
    b.start(6);
    EXPECT_EQ(b.video_mode(), 0x06);
    EXPECT_EQ(graphics_row(b.machine(), 24, 80, 8), "PRESS [Enter] KEY");
    b.session->advance(60 * machine::kSecond);
    b.keys({'x', keys::kEsc});
    EXPECT_EQ(b.video_mode(), 0x06);
    b.keys({keys::kEnter});
    EXPECT_EQ(b.video_mode(), 0x0E);
}

// In the line test and the running test every viewing screen is shown for a fixed count of ticks and needs no
// key: 64 ticks a screen; sub-test 05's colour steps 32 and 16; the display pages 32 each, 64 in the running
// test (96 in the older framework's forms).
TEST(DisplayModule, UnattendedRunsShowEachScreenForItsTicks)
{
    struct Case {
        std::uint8_t item;
        bool running_test; // else the line test
        std::vector<std::uint8_t> modes;
        std::vector<std::pair<int, int>> shown; // from each mode set to the next: ticks, in how many waits
        DisplayForm form = generation4_form();
    };
    const Case cases[] = {
        {0x42, false, {0x01, 0x13, 0x03}, {{64, 1}, {64, 1}}},
        {0x43, true, {0x01, 0x03}, {{64, 1}}},
        {0x44, false, {0x03, 0x12, 0x03}, {{64, 1}, {64, 1}}},
        {0x45, false, {0x04, 0x0D, 0x01}, {{48, 2}, {48, 2}}},
        {0x45, true, {0x04, 0x0D, 0x01}, {{48, 2}, {48, 2}}},
        {0x46, true, {0x06, 0x0E, 0x01}, {{64, 1}, {64, 1}}},
        {0x47, false, {0x10, 0x12, 0x01}, {{64, 1}, {64, 1}}},
        {0x48, false, {0x00, 0x01}, {{8 * 32, 8}}},
        {0x48, true, {0x00, 0x01}, {{8 * 64, 8}}},
        {0x48, true, {0x00, 0x01}, {{8 * 96, 8}}, board_code_form()},
        {0x48, false, {0x00, 0x01}, {{8 * 32, 8}}, board_code_form()},
        {0x49, false, {0x12, 0x03}, {{64, 1}}},
        {0x4B, false, {0x13, 0x79, 0x03}, {{4 * 64, 4}, {4 * 64, 4}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("item " + std::to_string(c.item) + (c.running_test ? ", running test" : ", line test"));
        DisplayRun b(testkit::test_machine(), display_model(c.form));
        b.start_item(c.item, {.mode = c.running_test ? '0' : '2', .set = [&](framework::ModelProgram& p) {
                                  if (c.running_test) p.sys().set_byte(framework::sys::kTaskItem, 6);
                                  b.trace_video();
                              }});
        ASSERT_FALSE(b.session->ended()) << b.session->fault();
        std::vector<machine::Nanos> at;
        for (const VideoCall& v : b.video_calls)
            if (at.size() < c.modes.size() && v.ax == c.modes[at.size()]) at.push_back(v.at);
        ASSERT_EQ(at.size(), c.modes.size()) << "the modes, in order";
        for (std::size_t i = 0; i < c.shown.size(); ++i) {
            const auto [ticks, waits] = c.shown[i];
            const machine::Nanos shown = at[i + 1] - at[i];
            // A wait of n ticks ends at the n-th change of the count, which can come up to a tick early; the
            // drawing takes a little time of its own.
            EXPECT_GE(shown, (ticks - waits) * kTick) << "screen " << i;
            EXPECT_LT(shown, (ticks + 4) * kTick) << "screen " << i;
        }
    }
}

} // namespace
} // namespace groups::display
