// The data-compare dump: with "Data compare error dump" answered 2, a compare error shows the read data one
// sector a page until the operator ends it with 3, which brings the test screen back for HALT OPERATION.
#include <gtest/gtest.h>

#include "groups/harddisk/harddisk_testing.h"

namespace groups::harddisk {
namespace {

using namespace testing;

// Sub-test 04 with the read of cylinder 0, head 0 changed after the BIOS took it: offset 100 of its third
// sector reads '$'.
struct DumpBench : Bench {
    DumpBench()
    {
        start_from_menus();
        after_call = [this](const machine::Registers& r) {
            if (r.ah != kRead || r.ch != 0 || r.dh != 0 || done) return;
            machine().memory().poke((std::uint32_t{r.es} << 4) + r.bx + 2 * 512 + 100, '$');
            done = true;
        };
        choose(4, {.dump = '2'});
    }
    bool done = false;
};

// A row of the screen as its code page 437 bytes, trailing blanks cut.
std::string row(Bench& b, int r)
{
    std::string line = b.session->screen().line(r);
    return line.erase(line.find_last_not_of(' ') + 1);
}

TEST(HardDiskDump, PagesOfTheReadData)
{
    DumpBench b;
    ASSERT_TRUE(b.done);
    EXPECT_EQ(row(b, 0), "** CYLINDER = 0000,HEAD = 00,SECTOR = 01 ** [ ERROR SECTOR = 03 (addr = 0064) ]");
    // Sector 1 of the cross-talk pattern B5 AD AD: 24 bytes a line, the offset first, the text at column 56.
    std::string text;
    for (int i = 0; i < 8; ++i) text += "\xB5\xAD\xAD";
    EXPECT_EQ(row(b, 1), "0000 B5ADADB5ADADB5AD ADB5ADADB5ADADB5 ADADB5ADADB5ADAD " + text);
    // The last line holds the sector's last 8 bytes, its text in the same column.
    EXPECT_EQ(row(b, 22), "01F8 B5ADADB5ADADB5AD" + std::string(35, ' ') + text.substr(0, 8));
    EXPECT_EQ(row(b, 23), "Press number key (1:up,2:down,3:end) ?");
    b.keys({'2'});
    EXPECT_EQ(b.session->screen().line(0).substr(0, 41), "** CYLINDER = 0000,HEAD = 00,SECTOR = 01 ") << "not below 1";
    b.keys({'1'});
    EXPECT_EQ(b.session->screen().line(0).substr(0, 41), "** CYLINDER = 0000,HEAD = 00,SECTOR = 02 ");
    b.keys({'x'});
    EXPECT_EQ(b.session->screen().line(0).substr(0, 41), "** CYLINDER = 0000,HEAD = 00,SECTOR = 03 ");
    // Offset 100 = 0064h: the fifth line (from 0060h), its fifth byte; the '$' shows as any other byte.
    const std::string line = b.session->screen().line(5);
    EXPECT_EQ(line.substr(0, 4), "0060");
    EXPECT_EQ(line.substr(5 + 8, 2), "24");
    EXPECT_NE(line.find('$'), std::string::npos) << line;
    b.keys({'2'});
    EXPECT_EQ(b.session->screen().line(0).substr(0, 41), "** CYLINDER = 0000,HEAD = 00,SECTOR = 02 ");
    b.keys({'3'});
    EXPECT_TRUE(b.halted());
    EXPECT_EQ(b.message(), "DATA COMPARE ERROR            ");
    EXPECT_EQ(b.address_field(), "00000003");
    EXPECT_EQ(b.at(5, 12, 2) + b.at(5, 35, 2), "AD24");
    EXPECT_TRUE(b.shows("SUB-TEST  : 04")) << "the test screen is back";
}

TEST(HardDiskDump, TheLastSectorIsTheLastPage)
{
    DumpBench b;
    for (int i = 0; i < 20; ++i) b.keys({'1'});
    EXPECT_EQ(b.session->screen().line(0).substr(0, 41), "** CYLINDER = 0000,HEAD = 00,SECTOR = 17 ");
    b.keys({'3'});
    EXPECT_TRUE(b.halted());
}

TEST(HardDiskDump, NoDumpWithoutTheAnswer)
{
    Bench b;
    b.start_from_menus();
    b.after_call = [&b](const machine::Registers& r) {
        if (r.ah == kRead && r.ch == 0 && r.dh == 0) b.machine().memory().poke((std::uint32_t{r.es} << 4) + r.bx, 0);
    };
    b.choose(4);
    EXPECT_TRUE(b.halted());
    EXPECT_FALSE(b.shows("** CYLINDER"));
}

} // namespace
} // namespace groups::harddisk
