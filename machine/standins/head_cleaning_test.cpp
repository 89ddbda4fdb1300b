#include "machine/standins/head_cleaning.h"

#include <gtest/gtest.h>

#include "machine/disk/floppy_drive.h"
#include "machine/standins/standin_testing.h"

namespace machine::standins {
namespace {

using namespace machine::standins::testing;

TEST(HeadCleaning, RunsTheDriveForTheCleaningTimeOrNotAtAll)
{
    struct Case {
        const char* name;
        std::uint16_t key;
        bool take_diskette_out;
        std::uint8_t exit;
        const char* message;
        Nanos at_least, below;
    };
    const Nanos tick = 65536ull * kSecond / 1193182;
    const Case cases[] = {
        {"Enter", keys::kEnter, false, exit_code::kDone, "Head cleaning complete.", kCleaningTicks * tick,
         (kCleaningTicks + 18) * tick},
        {"Esc", keys::kEsc, false, exit_code::kRefused, "Head cleaning not done.", 0, kSecond / 10},
        {"no diskette", keys::kEnter, true, exit_code::kDeviceFailed, "Drive A is not ready: no diskette in it.", 0,
         10 * kSecond},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Started seen;
        auto s = start("OMBLEK", seen);
        s->run_until_idle();
        EXPECT_TRUE(s->screen().contains("Insert the cleaning diskette in drive A."));
        if (c.take_diskette_out) s->machine().floppy(0).eject();
        const Nanos pressed = s->machine().clock().now();
        press(*s, c.key);
        ASSERT_TRUE(s->ended()) << s->fault();
        const Nanos took = s->machine().clock().now() - pressed;
        EXPECT_EQ(seen.exit_code(), c.exit);
        EXPECT_TRUE(s->screen().contains(c.message)) << s->screen().text();
        EXPECT_GE(took, c.at_least);
        EXPECT_LT(took, c.below);
        EXPECT_EQ(s->screen().contains("Cleaning the heads of drive A  (100%)"), c.exit == exit_code::kDone);
    }
}

} // namespace
} // namespace machine::standins
