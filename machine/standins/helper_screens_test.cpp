#include "machine/standins/helper_screens.h"

#include <gtest/gtest.h>

#include "machine/standins/standin_testing.h"

namespace machine::standins {
namespace {

using namespace machine::standins::testing;

TEST(HelperScreens, NameWhatTheyTryAndEndAtAKey)
{
    struct Case {
        const char* name;
        const char* purpose;
        const char* a_check;
    };
    const char* sound = "  - playback of a tone through the sound chip, left and right";
    const char* display = "  - the picture on the external display output";
    const char* keyboard = "  - the lamps of the lock keys";
    const char* modem = "  - the dial tone and dialling";
    const Case cases[] = {
        {"UNVESK", "sound test", sound},      {"WOLBREK", "sound test", sound},   {"YEMBRAL", "sound test", sound},
        {"BEKVOL", "sound test", sound},      {"CREMVAK", "sound test", sound},   {"DOSBREL", "sound test", sound},
        {"BESKRUM", "sound test", sound},     {"GILVROM", "display test", display}, {"HEMBRAK", "display test", display},
        {"ISKMOL", "display test", display},  {"ELVOSKAR", "display test", display}, {"JURVESK", "display test", display},
        {"DIRMAK", "display test", display},  {"KELVROM", "keyboard test", keyboard},
        {"FARBRIM", "keyboard test", keyboard}, {"GOSVREK", "modem test", modem}, {"HILBRAM", "modem test", modem},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Started seen;
        auto s = start(c.name, seen);
        s->run_until_idle();
        EXPECT_EQ(row(*s, 0), std::string(c.name) + " - " + c.purpose);
        EXPECT_EQ(row(*s, 3), "A program of this kind tries:");
        EXPECT_TRUE(s->screen().contains(c.a_check)) << s->screen().text();
        EXPECT_TRUE(s->screen().contains("This stand-in drives no device: nothing was tried."));
        EXPECT_TRUE(s->screen().contains("Press any key to end."));
        EXPECT_FALSE(s->ended()) << "it waits for the operator";
        press(*s, keys::kEnter);
        ASSERT_TRUE(s->ended()) << s->fault();
        EXPECT_EQ(seen.exit_code(), exit_code::kDone);
    }
}

} // namespace
} // namespace machine::standins
