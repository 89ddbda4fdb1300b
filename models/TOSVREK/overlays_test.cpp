// TOSVREK's test overlays through the loader: the keyboard test's overlay reports through INT 50H like any
// foreign caller, and a missing overlay file ends the run.
#include <gtest/gtest.h>

#include "machine/disk/disk_image.h"
#include "machine/disk/floppy_drive.h"
#include "machine/dos/diagnostics_floppy.h"
#include "machine/dos/fat_testing.h"
#include "models/TOSVREK/tosvrek_testing.h"

namespace models::tosvrek {
namespace {

namespace keys = machine::keys;
using Bench = tosvrek_testing::Machine;
using machine::fat_testing::TempFile;

// DIAGNOSTIC TEST MENU, a group and its sub-test, to its TEST PARAMETER window.
void to_parameters(Bench& run, const char* group, const char* subtest)
{
    run.type("01");
    run.type(group);
    run.type(subtest);
    ASSERT_TRUE(run.shows("[ TEST PARAMETER ]")) << run.dump();
}

// Error stop YES, set in the SYSTEM TEST's window: the keyboard test's own shows its two lines dimmed.
void error_stop_yes_elsewhere(Bench& run)
{
    to_parameters(run, "01", "01");
    run.type("03");
    ASSERT_TRUE(run.shows("   ERROR STOP  "));
    run.key(keys::kEnter); // YES
    ASSERT_TRUE(run.shows(" 03. Error Stop   : YES "));
    run.key(keys::kEsc);
    run.key(keys::kEsc);
}

// The machine with a diagnostics floppy from which mtools deleted KBD.OVL.
machine::Profile without_keyboard_overlay(const TempFile& image)
{
    {
        Bench made;
        image.write(made.s->floppy_bytes(0));
    }
    const auto deleted = machine::fat_testing::run(machine::fat_testing::mtools("mdel -i '" + image.path() + "' ::KBD.OVL"));
    EXPECT_EQ(deleted.status, 0) << deleted.output;
    machine::Profile p = default_machine();
    p.floppy[0].image = image.path();
    return p;
}

TEST(TosvrekOverlays, TheKeyboardOverlaysErrorHaltsTheRunAndIsInTheLog)
{
    Bench run;
    error_stop_yes_elsewhere(run);
    run.type("03"); // KEYBOARD TEST
    run.type("01");
    ASSERT_TRUE(run.shows(" 03. Error Stop   : YES ")) << run.dump();
    run.type("03"); // the dimmed line is not for choosing
    EXPECT_FALSE(run.shows("   ERROR STOP  "));
    run.type("01"); // Go to Test
    ASSERT_TRUE(run.shows(" [ HALT OPERATION ] ")) << run.dump();
    EXPECT_TRUE(run.shows("KEYBOARD TEST"));
    EXPECT_TRUE(run.shows("  ABORTED  "));
    EXPECT_TRUE(run.shows("ERROR COUNT   : 00001"));
    EXPECT_TRUE(run.shows("DETAILS=NOT AVAILABLE"));
    run.key(keys::kEnter); // 1. Test end
    EXPECT_TRUE(run.shows("[ KEYBOARD TEST ]")) << "back at the sub-test menu: " << run.dump();
    run.key(keys::kEsc);
    run.key(keys::kEsc);
    run.type("04"); // LOG UTILITIES
    EXPECT_TRUE(run.shows("00001 ERRORS")) << run.dump();
    EXPECT_EQ(run.text_row(2), "000 KBD01     0000   000   00000000 00       00");
    EXPECT_EQ(run.text_row(3), std::string(42, ' ') + "Details = NOT AVAILABLE");
    run.type("5"); // Print: each line at its column, CR LF
    const std::string& printed = run.s->printed();
    EXPECT_NE(printed.find("\r\n    00001 ERRORS\r\nCNT  TEST"), std::string::npos) << printed;
    EXPECT_NE(printed.find("000 KBD01     0000   000   00000000 00       00"), std::string::npos) << printed;
    EXPECT_NE(printed.find(std::string(42, ' ') + "Details = NOT AVAILABLE\r\n"), std::string::npos) << printed;
}

TEST(TosvrekOverlays, AMissingOverlayFileEndsTheRunAfterItsWindow)
{
    SKIP_WITHOUT_TOOL("mdel");
    TempFile image(".img");
    Bench run(without_keyboard_overlay(image));
    to_parameters(run, "03", "01");
    run.type("01");
    EXPECT_TRUE(run.shows("File not find  file name =KBD     OVL")) << run.dump();
    EXPECT_TRUE(run.shows("Reinsert DIAGNOSTIC disk"));
    run.key(keys::kEsc); // Esc waits on
    EXPECT_TRUE(run.shows("File not find  file name =KBD     OVL"));
    run.key(keys::kEnter);
    EXPECT_TRUE(run.shows("[ KEYBOARD TEST ]")) << "the run ended: " << run.dump();
    EXPECT_FALSE(run.shows("COMPLETED"));
}

TEST(TosvrekOverlays, EscWhereThePreloadFindsNoOverlayCancelsTheRunningTest)
{
    SKIP_WITHOUT_TOOL("mdel");
    TempFile image(".img");
    Bench run(without_keyboard_overlay(image));
    // The CE list gets KEYBOARD TEST 01, saved to memory only.
    run.type("08");
    run.type("03");
    run.type("01");
    run.key(keys::kEnter); // Parameter file not find.
    run.type("00001");
    run.key(keys::kEnter);
    run.key(keys::kEnter);
    run.key(0x5200); // Ins
    run.type("03");
    run.type("01");
    run.key(keys::kEnter);
    run.key(keys::kDown);
    run.key(keys::kEnter); // Save to memory
    run.key(keys::kDown);
    run.key(keys::kEnter); // Do not save the parameters
    run.key(keys::kEsc);
    run.key(keys::kEsc);
    run.type("02"); // RUNNING TEST
    run.key(keys::kEnter); // Go to Test
    ASSERT_TRUE(run.shows(" Mount the DIAGNOSTIC disk on the drive,")) << run.dump();
    run.key(keys::kEnter);
    ASSERT_TRUE(run.shows("File not find  file name =KBD     OVL")) << run.dump();
    run.key(keys::kEsc);
    EXPECT_TRUE(run.shows("[ DIAGNOSTICS MENU ]")) << "the run did not start: " << run.dump();
    EXPECT_FALSE(run.shows("KEYBOARD TEST"));
}

TEST(TosvrekOverlays, TheFloppyLogIsWrittenAfterAMediaChangeAndReadBack)
{
    Bench run;
    run.type("04"); // LOG UTILITIES
    // The diskette taken out and put back: the next access reports the change once.
    machine::Machine& m = run.s->machine();
    m.floppy(0).insert(machine::dos::floppy_medium(run.s->floppy_bytes(0)));
    run.type("7");
    const std::vector<std::uint8_t> sector = run.s->floppy_sector(0, 79, 1, 1);
    ASSERT_EQ(sector.size(), 512u);
    EXPECT_EQ(std::string(sector.begin(), sector.begin() + 12), "00000 ERRORS");
    EXPECT_FALSE(run.shows("FD ERROR")) << run.dump();
    run.type("6"); // FD Log Read of the same log
    EXPECT_TRUE(run.shows("00000 ERRORS")) << run.dump();
    EXPECT_FALSE(run.shows("FD ERROR"));
}

TEST(TosvrekOverlays, AFloppyLogWriteThatFailsShowsTheStatus)
{
    machine::Profile p = default_machine();
    p.floppy[0].write_protected = true;
    Bench run(p);
    run.type("04");
    run.s->press(static_cast<std::uint16_t>('7' | 0x0800));
    // The status stands for 16 ticks, then the page comes back.
    bool shown = false;
    for (int i = 0; i < 40 && !shown; ++i) {
        run.s->advance(machine::kMillisecond * 50);
        shown = run.shows("*** FD ERROR !!! *** ( 03 )");
    }
    EXPECT_TRUE(shown) << run.dump();
}

} // namespace
} // namespace models::tosvrek
