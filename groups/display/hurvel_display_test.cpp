// HURVEL's DISPLAY TEST as a technician runs it: from TASK SELECT through TEST SELECT item 4, its sub-test menu
// and the TEST LOOP / ERROR STOP form, on its healthy machine and with a stuck bit in plane 2.
#include <gtest/gtest.h>

#include "console/screen_text.h"
#include "groups/display/display_testing.h"
#include "models/HURVEL/hurvel.h"

namespace groups::display {
namespace {

using namespace testing;

struct HurvelBench : DisplayRun {
    explicit HurvelBench(machine::Profile p = models::hurvel::default_machine()) : DisplayRun(p, models::hurvel::model())
    {
        start_from_menus();
    }
};

TEST(HurvelDisplay, SubTestMenu)
{
    HurvelBench b;
    b.keys({keys::kEnter, keys::kDown, keys::kDown, keys::kDown, keys::kEnter});
    EXPECT_EQ(console::dump_screen(b.session->screen()), testkit::golden("groups/display/testdata/hurvel_subtest_menu.txt"));
}

// Every sub-test of the menu passes on HURVEL's default machine, the operator answering each wait.
TEST(HurvelDisplay, EverySubTestPasses)
{
    const std::uint16_t enter = keys::kEnter;
    const std::vector<std::vector<std::uint16_t>> answers{
        {}, {enter, enter}, {enter}, {enter, enter}, {' ', ' '}, {enter, enter}, {enter, enter}, {},
        {' ', '1', enter, enter, enter, enter, enter, enter, enter, enter}, {enter, enter},
        {enter, enter, enter, enter, enter, enter, enter, enter}};
    for (int n = 1; n <= 11; ++n) {
        SCOPED_TRACE("sub-test " + std::to_string(n));
        HurvelBench b;
        b.choose(n);
        b.start_run();
        for (const std::uint16_t key : answers[static_cast<std::size_t>(n - 1)]) b.keys({key});
        ASSERT_FALSE(b.session->ended()) << b.session->fault();
        EXPECT_TRUE(b.in_subtest_menu()) << b.session->screen().text();
        EXPECT_EQ(b.run_state(), "COMPLETED  ");
        EXPECT_TRUE(b.logged().empty());
    }
}

// A stuck bit in plane 2: DATA COMPARE ERROR, the failing byte of A0000h, the step and plane line, the record.
TEST(HurvelDisplay, StuckBitInPlaneTwo)
{
    HurvelBench b(with_faults({machine::VideoPlaneStuckBitFault{.plane = 2, .address = 0x0040, .bit = 6, .value = 0}},
                              models::hurvel::default_machine()));
    b.choose(1);
    b.start_run();
    ASSERT_TRUE(b.halted());
    EXPECT_EQ(console::dump_screen(b.session->screen()), testkit::golden("groups/display/testdata/hurvel_plane_2.txt"));
    const std::vector<Logged> first{{1, 0xFF, 0, 0xA0, 0x0040, 0xFF, 0xBF}};
    EXPECT_EQ(b.logged(), first);
    b.keys({'1'});
    EXPECT_TRUE(b.in_subtest_menu());
}

} // namespace
} // namespace groups::display
