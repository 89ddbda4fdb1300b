// Main-menu item 8 as an operator meets it: the page with the machine's values, Enter back to the main menu.
#include "framework/sysconfig/system_configuration.h"

#include <gtest/gtest.h>


#include "framework/sysconfig/page_form.h"
#include "framework/sysconfig/sysconfig_testing.h"
#include "machine/devices/psu_micro.h"
#include "testkit/golden.h"

namespace framework::sysconfig {
namespace {

namespace keys = machine::keys;
using framework::testing::reference_machine;
using framework::testing::reference_model;
using testing::open_page;

std::string dump(testkit::Session& s)
{
    std::string text;
    for (int row = 0; row < 25; ++row) {
        std::string line = s.screen().line(row);
        while (!line.empty() && (line.back() == ' ' || line.back() == '\0')) line.pop_back();
        text += line + "\n";
    }
    return text;
}

std::string golden(const std::string& name) { return testkit::golden("framework/sysconfig/testdata/" + name); }

void press(testkit::Session& s, std::uint16_t key)
{
    s.press(key);
    s.run_until_idle();
}

// The whole page of the healthy reference machine, then every key but Enter ignored and Enter back to the menu.
TEST(SystemConfiguration, ReferencePageAndItsKeys)
{
    const ModelData model = reference_model();
    auto s = open_page(model, reference_machine());
    const std::string page = dump(*s);
    EXPECT_EQ(page, golden("reference_page.txt"));
    for (const std::uint16_t key : {keys::kEsc, std::uint16_t{'x'}, std::uint16_t{' '}, keys::kDown}) {
        press(*s, key);
        EXPECT_EQ(dump(*s), page) << "key " << std::hex << key;
    }
    press(*s, keys::kEnter);
    EXPECT_TRUE(s->screen().contains("DIAGNOSTICS MENU :"));
    EXPECT_EQ(s->screen().attribute(12, 2), 0x70) << "the cursor on item 8";
}

// Each value of the page follows the machine it runs on.
TEST(SystemConfiguration, LinesFollowTheMachine)
{
    const struct {
        const char* name;
        std::function<void(machine::Profile&)> change;
        int row;
        const char* line;
    } cases[] = {
        {"bios", [](machine::Profile& p) { p.identity.bios_version = "V2.41"; }, 2,
         "  * - BIOS ROM VERSION = V2.41"},
        {"boot rom", [](machine::Profile& p) { p.boot_rom.version = "V3.07"; }, 3, "  * - BOOT ROM VERSION = V3.07"},
        {"kbc", [](machine::Profile& p) { p.keyboard.kbc_version = "V4.12"; }, 4, "  * - KBC VERSION      = V4.12"},
        {"micom", [](machine::Profile& p) { p.psu_micro.version = "V5.3C"; }, 5, "  * - PS MICOM VERSION = V5.3C"},
        {"base memory", [](machine::Profile& p) { p.memory.base_kb = 512; }, 7, "  * - 512KB MEMORY"},
        {"one floppy", [](machine::Profile& p) { p.floppy[1].type = machine::FloppyType::None; }, 9,
         "  * - 1 FLOPPY DISK DRIVE(S)"},
        {"two serial ports", [](machine::Profile& p) { p.ports.com2 = true; }, 11, "  * - 2 ASYNC ADAPTER"},
        {"two hard disks", [](machine::Profile& p) { p.hard_disk[1].present = true; }, 13,
         "  * - 2 HARD DISK DRIVE(S)"},
        {"no printer port", [](machine::Profile& p) { p.ports.lpt1 = false; }, 15, "  * - 0 PRINTER ADAPTER"},
        {"extended memory", [](machine::Profile& p) { p.memory.extended_kb = 7360; }, 17,
         "  * - 07360KB EXTENDED MEMORY"},
        {"clock", [](machine::Profile& p) { p.cpu.mhz = 25; }, 21, "  * - CPU CLOCK        = 25MHz"},
    };
    const ModelData model = reference_model();
    for (const auto& c : cases) {
        machine::Profile profile = reference_machine();
        c.change(profile);
        auto s = open_page(model, profile);
        EXPECT_EQ(s->screen().line(c.row).substr(0, std::string(c.line).size()), c.line) << c.name;
    }
}

// A micom that never gets free, or never answers, leaves the placeholder after its 10 bounded attempts; the
// rest of the page is there and Enter still leads back.
TEST(SystemConfiguration, SilentMicomShowsThePlaceholderAndTheProgramGoesOn)
{
    const struct {
        machine::Profile::PsuMicro::State state;
        std::size_t status_reads; // 10 attempts of 30 busy polls, or of one free poll and 200 ready polls
    } cases[] = {
        {machine::Profile::PsuMicro::State::StuckBusy, 10 * 30},
        {machine::Profile::PsuMicro::State::NoReply, 10 * (1 + 200)},
    };
    const ModelData model = reference_model();
    for (const auto& c : cases) {
        machine::Profile profile = reference_machine();
        profile.psu_micro.state = c.state;
        auto s = framework::testing::start_program(model, profile);
        s->run_until_idle();
        for (int i = 0; i < 7; ++i) press(*s, keys::kDown);
        s->trace_ports(true);
        press(*s, keys::kEnter);
        std::size_t reads = 0;
        for (const machine::PortAccess& a : s->port_trace())
            if (a.port == machine::PsuMicro::kStatusPort && !a.write) ++reads;
        EXPECT_EQ(reads, c.status_reads) << static_cast<int>(c.state);
        EXPECT_EQ(s->screen().line(5).substr(0, 30), "  * - PS MICOM VERSION = VX.XX");
        EXPECT_EQ(s->screen().line(4).substr(0, 30), "  * - KBC VERSION      = V1.00");
        EXPECT_TRUE(s->screen().contains("* - 0 MATH CO-PROCESSOR"));
        press(*s, keys::kEnter);
        EXPECT_TRUE(s->screen().contains("DIAGNOSTICS MENU :"));
        EXPECT_FALSE(s->ended()) << s->fault();
    }
}

// The page is read afresh each time it opens, not kept from the first visit.
TEST(SystemConfiguration, SecondVisitReadsAgain)
{
    const ModelData model = reference_model();
    machine::Profile profile = reference_machine();
    profile.memory.base_kb = 512;
    auto s = open_page(model, profile);
    EXPECT_TRUE(s->screen().contains("* - 512KB MEMORY"));
    s->machine().memory().poke(0x413, 0x80); // the BIOS's memory size word: 640 KB
    s->machine().memory().poke(0x414, 0x02);
    press(*s, keys::kEnter);
    press(*s, keys::kEnter);
    EXPECT_TRUE(s->screen().contains("* - 640KB MEMORY"));
}

} // namespace
} // namespace framework::sysconfig
