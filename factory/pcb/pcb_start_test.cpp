// The PCB mode on the factory bench: the machine type in big letters and its confirmation, one pass of the PCB
// list or of the board the command line names, the verdict without the part-number line, and the way back to
// MS-DOS with the BIOS hard-disk count as the machine had it.
#include <gtest/gtest.h>

#include "factory/factory_testing.h"
#include "machine/bios/bios.h"
#include "machine/bios/setup_items.h"
#include "machine/bios/system_bios.h"

namespace factory {
namespace {

using namespace testing;

// The glyph rows of column 10 and 20 as the 40-column page shows them.
std::string glyph_row(std::uint8_t left, std::uint8_t right)
{
    std::string row(28, ' ');
    for (int bit = 0; bit < 8; ++bit) {
        if (left & (0x80 >> bit)) row[static_cast<std::size_t>(10 + bit)] = '\xDB';
        if (right & (0x80 >> bit)) row[static_cast<std::size_t>(20 + bit)] = '\xDB';
    }
    row.erase(row.find_last_not_of(' ') + 1);
    return row;
}

machine::Profile two_hard_disks()
{
    machine::Profile p = testkit::test_machine();
    p.hard_disk[0].present = true;
    p.hard_disk[1].present = true;
    return p;
}

bool wrote_item_0100(FactoryBench& b)
{
    for (const auto& c : b.session->machine().bios().system().setup_items().trace())
        if (c.function == machine::SetupItems::kWrite && c.item == 0x0100) return true;
    return false;
}

TEST(PcbTest, ConfirmOnePassAndBackToMsDos)
{
    FactoryBench b(test_form(), {}, two_hard_disks());
    b.start("3");
    EXPECT_EQ(b.video_mode(), 0x01);
    EXPECT_EQ(b.line(8), glyph_row(0xE7, 0x38)) << "U and S";
    EXPECT_EQ(b.line(15), glyph_row(0x3C, 0x38));
    EXPECT_EQ(b.line(22), "Machine type OK ? (Press [Enter] key).");
    EXPECT_EQ(b.hard_disk_count(), 2);
    b.start_run();
    EXPECT_EQ(b.hard_disk_count(), 1);
    b.advance(15 * kMinute);
    // One pass, no alarm, the verdict without the part-number line.
    EXPECT_EQ(b.video_mode(), 0x01);
    EXPECT_EQ(b.line(8), glyph_row(0x3C, 0xC6)) << "O and K";
    EXPECT_EQ(b.line(22), "");
    EXPECT_TRUE(wrote_item_0100(b));
    b.keys({keys::kEnter});
    EXPECT_EQ(b.line(0), "    00000 ERRORS    PASS COUNT = 00001  [ Retry HDC=ON , T&D=00003 ]");
    b.type("3");
    ASSERT_TRUE(b.ended()) << b.session->fault();
    EXPECT_EQ(b.session->exit_code(), 0);
    EXPECT_EQ(b.hard_disk_count(), 2);
}

// "3 n" runs board n's list and leaves setup item 0100h alone.
TEST(PcbTest, TheBoardOfTheCommandLine)
{
    Lists lists;
    lists.boards = {{kQuickItem}, {kFailingItem}};
    FactoryBench b(test_form(), lists);
    b.start("3 2");
    b.keys({keys::kEnter});
    EXPECT_EQ(b.line(8), glyph_row(0xC3, 0x3C)) << "N and G: board 2's item failed";
    EXPECT_FALSE(wrote_item_0100(b));
    b.keys({keys::kEnter});
    EXPECT_EQ(b.line(3).substr(0, 9), "001 ROM02");
}

// A board whose items are all of groups the program lacks tests nothing: the notice, and NG without a pass.
TEST(PcbTest, ABoardWithNothingToRunIsNoGood)
{
    Lists lists;
    lists.boards = {{0x81, 0x82}};
    FactoryBench b(test_form(), lists);
    b.start("3 1");
    b.session->press(keys::kEnter);
    EXPECT_TRUE(b.advance_until("*** No item of the test list can be run ***"));
    EXPECT_TRUE(b.advance_until("\xDB"));
    EXPECT_EQ(b.line(8), glyph_row(0xC3, 0x3C)) << "N and G";
    b.keys({keys::kEnter});
    EXPECT_EQ(b.line(0), "    00000 ERRORS    PASS COUNT = 00000  [ Retry HDC=ON , T&D=00003 ]");
    b.type("3");
    EXPECT_TRUE(b.ended());
}

// Ctrl+Break in the run, or 'C' in the log, ends the PCB mode with the hard-disk count as it was.
TEST(PcbTest, EveryWayOutPutsTheHardDiskCountBack)
{
    {
        FactoryBench b(test_form(), {}, two_hard_disks());
        b.start("3");
        b.start_run();
        b.press_now(keys::kCtrlBreak, 2 * kMinute);
        EXPECT_EQ(b.line(8), glyph_row(0xC3, 0x3C)) << "no pass: NG";
        EXPECT_EQ(b.hard_disk_count(), 2);
        b.keys({keys::kEnter});
        b.type("3");
        EXPECT_TRUE(b.ended());
        EXPECT_EQ(b.hard_disk_count(), 2);
    }
    {
        FactoryBench b(test_form(), {}, two_hard_disks());
        b.start("3");
        b.start_run();
        b.advance(15 * kMinute);
        b.keys({keys::kEnter});
        b.type("C");
        EXPECT_FALSE(b.ended());
        EXPECT_EQ(b.line(3), "DIAGNOSTICS MENU :");
        EXPECT_EQ(b.hard_disk_count(), 2);
    }
}

// The domestic machine shows J and P.
TEST(PcbTest, TheDomesticMachineType)
{
    machine::Profile p = testkit::test_machine();
    p.identity.info_market = 8;
    p.identity.machine_id = framework::testing::kTestDomesticId;
    FactoryBench b(test_form(), {}, p);
    b.start("3");
    EXPECT_EQ(b.line(8), glyph_row(0x0E, 0x7C)) << b.text();
}

// When the big letters and the question come, by the form and the board of the command line.
TEST(PcbTest, TheBannerByForm)
{
    const struct {
        PcbBanner banner;
        const char* tail;
        bool asked;
    } cases[] = {
        {PcbBanner::Always, "3 1", true},         {PcbBanner::WithoutBoard, "3", true},
        {PcbBanner::WithoutBoard, "3 1", false},  {PcbBanner::UnlessBoard12347, "3 5", true},
        {PcbBanner::UnlessBoard12347, "3 7", false}, {PcbBanner::Never, "3", false},
    };
    for (const auto& c : cases) {
        FactoryForm form = test_form();
        form.pcb_banner = c.banner;
        Lists lists;
        lists.boards.assign(8, {kQuickItem});
        FactoryBench b(form, lists);
        b.start(c.tail);
        EXPECT_EQ(b.line(22) == "Machine type OK ? (Press [Enter] key).", c.asked) << int(c.banner) << c.tail;
        if (!c.asked) {
            EXPECT_EQ(b.line(8), glyph_row(0x3C, 0xC6)) << "the run went on at once to its verdict";
        }
    }
}

} // namespace
} // namespace factory
