// The graphics screens of sub-tests 05, 06 and 07 as pictures, each against its reviewed golden PNG: the modes'
// geometry, the colour blocks and dot bars, the titles and the key line, the palette.
#include <gtest/gtest.h>

#include "groups/display/display_testing.h"

namespace groups::display {
namespace {

using namespace testing;

TEST(DisplayPictures, GraphicsScreensMatchTheirGoldens)
{
    struct Case {
        int sub_test;
        std::vector<std::string> pictures; // one at each wait, in order
    };
    const Case cases[] = {
        {5, {"colour_sets_mode_04", "colour_sets_mode_0d"}},
        {6, {"dots_mode_06", "dots_mode_0e"}},
        {7, {"dots_mode_10", "dots_mode_12"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("sub-test " + std::to_string(c.sub_test));
        DisplayRun b;
        b.start(c.sub_test);
        for (const std::string& name : c.pictures) {
            ASSERT_FALSE(b.in_subtest_menu()) << name;
            expect_picture(b.machine(), name);
            b.keys({keys::kEnter});
        }
        EXPECT_EQ(b.run_state(), "COMPLETED  ");
    }
}

} // namespace
} // namespace groups::display
