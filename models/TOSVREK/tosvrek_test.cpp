// TOSVREK from its start: the menus it shows, the machines it refuses and how it ends.
#include <gtest/gtest.h>

#include "models/TOSVREK/tosvrek_testing.h"
#include "testkit/golden.h"

namespace models::tosvrek {
namespace {

using Bench = tosvrek_testing::Machine;
namespace keys = machine::keys;

TEST(Tosvrek, StartsAtTheDiagnosticsMenuAsItsReviewedDumpShows)
{
    Bench run;
    ASSERT_FALSE(run.s->ended()) << run.s->fault();
    EXPECT_EQ(run.dump(), testkit::golden("models/TOSVREK/testdata/diagnostics_menu.txt"));
    // Esc draws the menu again; it never leaves it.
    run.key(keys::kEsc);
    EXPECT_FALSE(run.s->ended());
    EXPECT_EQ(run.dump(), testkit::golden("models/TOSVREK/testdata/diagnostics_menu.txt"));
}

TEST(Tosvrek, UserModeWithTheStartOptionSHasNoExit)
{
    Bench run("1S");
    EXPECT_TRUE(run.shows(" 03. SETUP                "));
    EXPECT_FALSE(run.shows("99. EXIT"));
    EXPECT_EQ(run.text_row(13), "   ╚══════════════════════════╝") << "one row shorter without EXIT";
    // Without EXIT, the last item is SETUP.
    run.key(keys::kUp);
    EXPECT_NE(run.dump().find("03. SETUP"), std::string::npos);
    EXPECT_FALSE(run.s->ended());
}

TEST(Tosvrek, ExitEndsWithExitCodeZero)
{
    Bench run;
    // "99" is the way out of a menu, as Esc; EXIT is its last item.
    run.type("99");
    EXPECT_FALSE(run.s->ended());
    run.key(keys::kUp);
    run.key(keys::kEnter);
    ASSERT_TRUE(run.s->ended()) << run.s->fault();
    EXPECT_EQ(run.s->exit_code(), 0);
}

TEST(Tosvrek, RefusesAnotherMachineOrVirtual8086ModeWithExitCodeOne)
{
    struct Case {
        const char* name;
        void (*change)(machine::Profile&);
        const char* line;
    };
    const Case cases[] = {
        {"model byte", [](machine::Profile& p) { p.identity.model_byte = 0xF8; }, "   Incompatible machine type,"},
        {"machine id", [](machine::Profile& p) { p.identity.machine_id = 0x24; }, "   Incompatible machine type,"},
        {"v86", [](machine::Profile& p) { p.cpu.v86 = true; }, "  Cannot execute in a virtual 8086 mode."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        machine::Profile p = default_machine();
        c.change(p);
        Bench run(p);
        ASSERT_TRUE(run.s->ended()) << run.s->fault();
        EXPECT_EQ(run.s->exit_code(), 1);
        EXPECT_TRUE(run.shows(c.line));
        if (std::string(c.name) != "v86") {
            EXPECT_TRUE(run.shows("   this TEST program is for the KELDANO ZESTROV."));
        }
    }
}

TEST(Tosvrek, TheStartOptionSHaltsAnotherMachineForGood)
{
    machine::Profile p = default_machine();
    p.identity.machine_id = 0x24;
    Bench run(p, "S");
    EXPECT_FALSE(run.s->ended()) << run.s->fault();
    EXPECT_TRUE(run.shows("   Incompatible machine type,"));
    run.key(keys::kEnter);
    EXPECT_FALSE(run.s->ended());
}

TEST(Tosvrek, CtrlCAtAnMsDosKeyReadGoesBackToTheDiagnosticsMenu)
{
    Bench run;
    run.type("03"); // DISK UTILITIES
    run.type("04"); // HEAD CLEANING: its key comes through MS-DOS
    ASSERT_TRUE(run.shows("Press any key when ready.")) << run.dump();
    run.key(keys::kCtrlC);
    EXPECT_EQ(run.dump(), testkit::golden("models/TOSVREK/testdata/diagnostics_menu.txt"));
    EXPECT_FALSE(run.s->ended()) << run.s->fault();
    // Windows opened before are gone with the restart: the menus work as at the start.
    run.type("03");
    EXPECT_TRUE(run.shows("[ DISK UTILITIES ]"));
}

TEST(Tosvrek, TheBoardsDisplayTypeAndKanjiRomAtStart)
{
    struct Case {
        const char* name;
        std::uint8_t type_port;
        bool kanji;
        std::uint8_t video_mode, type_digit, type_flag;
    };
    const Case cases[] = {
        {"colour, the board fitted", 0, true, 0x03, '1', 1},
        {"display type 4: monochrome mode", 3, true, 0x07, '4', 1},
        {"no Kanji ROM board", 0, false, 0x03, '1', 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        machine::Profile p = default_machine();
        p.video.type_port = c.type_port;
        p.kanji_rom.fitted = c.kanji;
        Bench run(p);
        const std::uint16_t data = static_cast<std::uint16_t>(run.s->machine().vector(0x50).segment + 0x100);
        EXPECT_EQ(run.s->peek(0x40, 0x49), c.video_mode);
        EXPECT_EQ(run.s->peek(data, 0x0CA + 3 * 38 + 8), c.type_digit) << "the CRT UnitRecord";
        EXPECT_EQ(run.s->peek(data, 0x3EE), c.type_flag) << "TYPEFLG=";
    }
}

TEST(Tosvrek, TheUserMenuActsByTheItemShownAlsoInDoubleByteMode)
{
    machine::Profile p = default_machine();
    p.keyboard.double_byte = true;
    Bench run(p, "1");
    // The double-byte screen is a graphics mode: what the item does shows in what it reads, the CMOS's
    // extended memory size.
    run.s->trace_ports(true);
    run.type("02");
    bool cmos_read = false;
    for (const machine::PortAccess& a : run.s->port_trace()) cmos_read = cmos_read || (a.port == 0x70 && a.write && a.value == 0x17);
    EXPECT_TRUE(cmos_read) << "item 2 is SYSTEM CONFIGURATION";
}

TEST(Tosvrek, WithoutMemoryForTheLoadBlockTheLoaderRefusesAndTheRunEnds)
{
    machine::Profile p = default_machine();
    p.memory.base_kb = 192;
    Bench run(p);
    ASSERT_TRUE(run.shows("Error memory location")) << run.dump();
    run.key(keys::kEnter);
    ASSERT_TRUE(run.shows("[ DIAGNOSTICS MENU ]")) << "the program goes on: " << run.dump();
    run.type("01");
    run.type("03");
    run.type("01");
    run.type("01"); // Go to Test: the keyboard overlay
    EXPECT_TRUE(run.shows("Error memory location")) << run.dump();
    run.key(keys::kEnter);
    EXPECT_TRUE(run.shows("[ KEYBOARD TEST ]")) << "the run ended: " << run.dump();
    EXPECT_FALSE(run.s->ended()) << run.s->fault();
}

TEST(Tosvrek, TheUserModeFloppyItemWarnsAndFindsTheMedium)
{
    Bench run("1");
    run.type("01"); // DIAGNOSTIC TEST: the user list at once
    ASSERT_TRUE(run.shows(" 02. FDD Test     : YES ")) << run.dump();
    run.key(keys::kEnter); // Go to Test: 53h, 85h and 61h appended
    ASSERT_TRUE(run.shows(" [ Warning : The contents of the disk(s) will be destroyed ] ")) << run.dump();
    run.key(keys::kEnter);
    // The medium found is kept in the FDD UnitRecord: the diagnostics floppy is 2DD.
    const machine::CodeAddress service = run.s->machine().vector(0x50);
    const std::uint16_t data = static_cast<std::uint16_t>(service.segment + 0x100);
    EXPECT_EQ(run.s->peek(data, 0x0CA + 4 * 38 + 8 + 15), 2) << "media type of drive A";
    EXPECT_FALSE(run.s->ended()) << run.s->fault();
}

} // namespace
} // namespace models::tosvrek
