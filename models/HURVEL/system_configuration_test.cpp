// HURVEL's SYSTEM CONFIGURATION page on its default machine, and with the machine's firmware faults.
#include <gtest/gtest.h>


#include "console/screen_text.h"
#include "machine/devices/key_words.h"
#include "machine/standins/standins.h"
#include "models/HURVEL/hurvel.h"
#include "testkit/golden.h"
#include "testkit/session.h"

namespace {

namespace keys = machine::keys;

std::unique_ptr<testkit::Session> open_page(const machine::Profile& profile)
{
    machine::ProgramRegistry programs;
    programs.add(models::hurvel::program());
    machine::standins::add_standins(programs); // the programs its floppy holds
    auto s = std::make_unique<testkit::Session>(profile, std::move(programs), "HURVEL");
    s->run_until_idle();
    for (int i = 0; i < 7; ++i) {
        s->press(keys::kDown);
        s->run_until_idle();
    }
    s->press(keys::kEnter);
    s->run_until_idle();
    return s;
}

std::string golden(const std::string& name) { return testkit::golden("models/HURVEL/testdata/" + name); }

TEST(HurvelSystemConfiguration, PageAgainstItsReviewedDump)
{
    auto s = open_page(models::hurvel::default_machine());
    EXPECT_EQ(console::dump_screen(s->screen()), golden("system_configuration.txt"));
    s->press(keys::kEnter);
    s->run_until_idle();
    EXPECT_TRUE(s->screen().contains("DIAGNOSTICS MENU :"));
}

// A micom stuck busy: the placeholder, the other lines as on the healthy machine, and the menu after Enter.
TEST(HurvelSystemConfiguration, MicomStuckBusy)
{
    machine::Profile profile = models::hurvel::default_machine();
    profile.psu_micro.state = machine::Profile::PsuMicro::State::StuckBusy;
    auto s = open_page(profile);
    std::string expected = golden("system_configuration.txt");
    const std::string healthy = "* - PS MICOM VERSION = V1.00";
    expected.replace(expected.find(healthy), healthy.size(), "* - PS MICOM VERSION = VX.XX");
    EXPECT_EQ(console::dump_screen(s->screen()), expected);
    s->press(keys::kEnter);
    s->run_until_idle();
    EXPECT_TRUE(s->screen().contains("DIAGNOSTICS MENU :"));
}

} // namespace
