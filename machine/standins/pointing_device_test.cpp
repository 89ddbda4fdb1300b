#include "machine/standins/pointing_device.h"

#include <gtest/gtest.h>

#include "machine/standins/standin_testing.h"

namespace machine::standins {
namespace {

using namespace machine::standins::testing;

// A pointing-device driver the parent installs at INT 33H, answering from what the test sets.
struct FakeDriver {
    std::uint16_t buttons_fitted = 2;
    std::uint16_t x = 320, y = 100, buttons = 0;

    Step installer()
    {
        return [this](Machine& m, Registers& entry) {
            dos::testing::set_vector(m, 0x33, dos::testing::own_code(m, entry, 0x0500, [this](Registers& r) {
                                         if (r.ax == 0x0000) {
                                             r.ax = 0xFFFF;
                                             r.bx = buttons_fitted;
                                         } else if (r.ax == 0x0003) {
                                             r.bx = buttons;
                                             r.cx = x;
                                             r.dx = y;
                                         }
                                     }));
        };
    }
};

TEST(PointingDevice, WithoutADriverTheScreenSaysSoAndAKeyEndsIt)
{
    for (const auto& [name, purpose] : {std::pair{"ZIRVOK", "pointing device test"}, {"ALBRESK", "pointing device test"},
                                        {"EMSOLV", "pointing device program"}}) {
        SCOPED_TRACE(name);
        Started seen;
        auto s = start(name, seen);
        s->run_until_idle();
        EXPECT_EQ(row(*s, 0), std::string(name) + " - " + purpose);
        EXPECT_EQ(row(*s, 3), "No pointing device found.");
        EXPECT_EQ(row(*s, 9), "Press any key to end.");
        press(*s, keys::kSpace);
        ASSERT_TRUE(s->ended()) << s->fault();
        EXPECT_EQ(seen.exit_code(), exit_code::kDeviceFailed);
    }
}

TEST(PointingDevice, FollowsTheMovesAndButtonsUntilAKey)
{
    FakeDriver driver;
    Started seen;
    auto s = start("ZIRVOK", seen, {}, driver.installer());
    s->run_until_idle();
    EXPECT_EQ(row(*s, 3), "Pointing device with 2 buttons, through its driver.");
    struct Case {
        const char* what;
        std::uint16_t x, y, buttons;
        const char* position;
        const char* buttons_line;
        const char* moves;
    };
    const Case cases[] = {
        {"at rest", 320, 100, 0, "Position   X: 320   Y: 100", "Buttons    left: up   right: up", "Moves seen: 0"},
        {"a move", 100, 50, 0, "Position   X: 100   Y: 50", "Buttons    left: up   right: up", "Moves seen: 1"},
        {"left down", 100, 50, 1, "Position   X: 100   Y: 50", "Buttons    left: down   right: up", "Moves seen: 1"},
        {"dragged", 0, 199, 1, "Position   X: 0   Y: 199", "Buttons    left: down   right: up", "Moves seen: 2"},
        {"right down", 0, 199, 2, "Position   X: 0   Y: 199", "Buttons    left: up   right: down", "Moves seen: 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        driver.x = c.x;
        driver.y = c.y;
        driver.buttons = c.buttons;
        EXPECT_EQ(s->run_until_idle(), RunStop::Idle) << "the screen waits for the operator";
        EXPECT_EQ(row(*s, 5), c.position);
        EXPECT_EQ(row(*s, 6), c.buttons_line);
        EXPECT_EQ(row(*s, 7), c.moves);
    }
    press(*s, keys::kEsc);
    ASSERT_TRUE(s->ended()) << s->fault();
    EXPECT_EQ(seen.exit_code(), exit_code::kDone);
}

TEST(PointingDevice, AThirdButtonIsShownWhenTheDriverHasOne)
{
    FakeDriver driver;
    driver.buttons_fitted = 3;
    driver.buttons = 4;
    Started seen;
    auto s = start("ZIRVOK", seen, {}, driver.installer());
    s->run_until_idle();
    EXPECT_EQ(row(*s, 6), "Buttons    left: up   right: up   middle: down");
}

} // namespace
} // namespace machine::standins
