// The running-test edit (Shift+R) on the factory bench: the list shown line by line, the count and the item codes
// changed in memory, and what the edit refuses or leaves as it was.
#include <gtest/gtest.h>

#include "factory/factory_testing.h"

namespace factory {
namespace {

using namespace testing;

void enter(FactoryBench& b, const std::string& typed)
{
    b.type(typed);
    b.keys({keys::kEnter});
}

machine::RecordView item_counts(FactoryBench& b) { return b.program->header(framework::HeaderSlot::ItemCnt); }

std::vector<std::uint8_t> items(FactoryBench& b)
{
    const machine::RecordView list = b.program->header(framework::HeaderSlot::ItemLst);
    std::vector<std::uint8_t> out;
    for (std::uint16_t i = 0; i < item_counts(b).byte(0); ++i) out.push_back(list.byte(i));
    return out;
}

TEST(RunningTestEdit, MenuUntilNine)
{
    FactoryBench b;
    b.start("");
    b.keys({kShiftR});
    const std::vector<std::string> menu = {"[ Running test edit ]", "    1.List display", "    2.List change",
                                           "    9.end", "Press [1]-[9] key"};
    for (std::size_t r = 0; r < menu.size(); ++r) EXPECT_EQ(b.line(static_cast<int>(r)), menu[r]);
    for (const char* other : {"", "3", "x"}) {
        enter(b, other);
        EXPECT_EQ(b.line(0), menu[0]) << other;
        EXPECT_EQ(b.line(5), "") << other;
    }
    enter(b, "9");
    EXPECT_EQ(b.line(3), "DIAGNOSTICS MENU :");
}

// 24 items on rows 0 to 23, the prompt on row 24; the group name by the high nibble ("********" for 0, blanks
// where no group has a name).
TEST(RunningTestEdit, TheListShowsEveryItem)
{
    Lists lists;
    lists.running = {0x11, 0x05, 0x2A, 0x5F, 0xB1, 0xC3, 0xD1, 0xF2};
    lists.running.resize(24, 0x81);
    FactoryBench b(test_form(), lists);
    b.start("");
    b.keys({kShiftR});
    enter(b, "1");
    const std::vector<std::string> first = {
        "01 test = System   , sub number = 01 (11)", "02 test = ******** , sub number = 05 (05)",
        "03 test = Memory   , sub number = 0A (2A)", "04 test = FDD      , sub number = 0F (5F)",
        "05 test = EXP      , sub number = 01 (B1)", "06 test =          , sub number = 03 (C3)",
        "07 test =          , sub number = 01 (D1)", "08 test =          , sub number = 02 (F2)",
        "09 test = HDD      , sub number = 01 (81)"};
    for (std::size_t r = 0; r < first.size(); ++r) EXPECT_EQ(b.line(static_cast<int>(r)), first[r]);
    EXPECT_EQ(b.line(23), "24 test = HDD      , sub number = 01 (81)");
    EXPECT_EQ(b.line(24), "Press [Enter] key !");
    enter(b, "");
    EXPECT_EQ(b.line(0), "[ Running test edit ]");
}

// The count, then each item: two hex digits in either case give that byte, an empty entry keeps the item, one
// character is asked again; the saved count goes with the current one.
TEST(RunningTestEdit, ChangesCountAndItems)
{
    FactoryBench b; // the list: 11h, 14h
    b.start("");
    b.keys({kShiftR});
    enter(b, "2");
    EXPECT_EQ(b.line(0), "Test items (dd:max.24) ?                                           [ TEST LIST ]");
    EXPECT_EQ(b.line(2).substr(70), "ROM=1X");
    EXPECT_EQ(b.line(22).substr(70), "EXP=BX");
    enter(b, "25"); // over 24: the screen again
    EXPECT_EQ(b.line(1), "");
    enter(b, "3");
    EXPECT_EQ(b.line(1), "01 test = System   , sub number = 01 (11)");
    enter(b, "2a");
    EXPECT_EQ(b.line(2).substr(0, 41), "02 test = System   , sub number = 04 (14)");
    enter(b, "5");
    EXPECT_EQ(b.line(2).substr(0, 41), "02 test = System   , sub number = 04 (14)") << "one character is asked again";
    enter(b, "");
    EXPECT_EQ(b.line(3).substr(0, 41), "03 test = ******** , sub number = 00 (00)");
    enter(b, "Bf");
    EXPECT_EQ(b.line(24), "Press [Enter] key !");
    enter(b, "");
    EXPECT_EQ(items(b), (std::vector<std::uint8_t>{0x2A, 0x14, 0xBF}));
    EXPECT_EQ(item_counts(b).byte(1), 3);

    // All entries empty: nothing changes.
    enter(b, "2");
    enter(b, "");
    for (int i = 0; i < 3; ++i) enter(b, "");
    enter(b, "");
    EXPECT_EQ(items(b), (std::vector<std::uint8_t>{0x2A, 0x14, 0xBF}));

    // A count of 0 shows no line and changes none.
    enter(b, "2");
    enter(b, "0");
    EXPECT_EQ(b.line(1), "");
    EXPECT_EQ(b.line(24), "Press [Enter] key !");
    enter(b, "");
    enter(b, "1");
    EXPECT_EQ(b.line(0), "");
    EXPECT_EQ(item_counts(b).byte(1), 0);
}

} // namespace
} // namespace factory
