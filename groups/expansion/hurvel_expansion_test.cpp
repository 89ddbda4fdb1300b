// HURVEL's EXPANSION TEST as a technician runs it: from TASK SELECT through TEST SELECT item 11, the sub-test
// menu, the TEST LOOP / ERROR STOP form and the slot question, on its healthy machine with a wrap card in each
// slot, and on the same machine with slot 2 empty.
#include <gtest/gtest.h>

#include "groups/expansion/expansion_testing.h"
#include "models/HURVEL/hurvel.h"

namespace groups::expansion {
namespace {

using namespace testing;

struct HurvelBench : testkit::GroupBench {
    explicit HurvelBench(machine::Profile p = models::hurvel::default_machine())
        : GroupBench(models::hurvel::model(), std::move(p))
    {
    }
};

TEST(HurvelExpansion, BothSlotsFromTheMenus)
{
    HurvelBench b;
    b.start_from_menus();
    b.keys({keys::kEnter});
    for (int i = 1; i < kExpansionGroup; ++i) b.keys({keys::kDown});
    b.keys({keys::kEnter});
    EXPECT_EQ(b.at(0, 0, 14), "EXPANSION TEST");
    EXPECT_EQ(b.at(8, 0, 15), "SUB-TEST MENU :");
    EXPECT_EQ(b.at(10, 0, 24), "01 - PCMCIA wrap around ");
    EXPECT_EQ(b.at(11, 0, 34), "99 - Exit to DIAGNOSTIC TEST MENU ");
    b.keys({keys::kEnter, keys::kRight, keys::kEnter});
    EXPECT_EQ(b.at(0, 18, 11), "IN PROGRESS");
    EXPECT_EQ(b.at(0, 33, 7), "1101000");
    EXPECT_EQ(b.at(19, 0, 55), "Test slot number select (1:slot1,2:slot2,0:slot1&2) ?  ");
    b.answer("0");
    EXPECT_EQ(b.at(20, 0, 34), "Press [Enter] key ! (Speaker off) ");
    EXPECT_EQ(b.address_field(), "00000003");
    b.keys({keys::kEnter});
    EXPECT_EQ(b.address_field(), "01000003");
    b.keys({keys::kEnter});
    ASSERT_FALSE(b.session->ended()) << b.session->fault();
    EXPECT_EQ(b.run_state(), "COMPLETED  ");
    EXPECT_EQ(b.at(4, 0, 45), "PASS COUNT: 00000     ERROR COUNT: 00000     ");
    EXPECT_EQ(b.at(6, 0, 40), "ADDRESS   : 01000005  STATUS     : 000  ");
    EXPECT_TRUE(b.in_subtest_menu());
    EXPECT_TRUE(b.log_lines().empty());
}

// Slot 2 empty: "NO PCMCIA" at its power-on, with slot digit 1, in the status box and the log's line.
TEST(HurvelExpansion, AnEmptySlotFromTheMenus)
{
    machine::Profile p = models::hurvel::default_machine();
    p.pc_card.controllers[1].sockets[0] = Card::None;
    HurvelBench b(p);
    b.start_from_menus();
    b.choose(kExpansionGroup, 1);
    b.start_run();
    b.answer("0");
    b.keys({keys::kEnter}); // slot 1's speaker step
    ASSERT_TRUE(b.halted());
    EXPECT_EQ(b.message(), "NO PCMCIA                     ");
    EXPECT_EQ(b.at(6, 0, 40), "ADDRESS   : 01000000  STATUS     : 0CD  ");
    EXPECT_EQ(b.at(0, 33, 7), "11010CD");
    const std::vector<std::string> lines = b.log_lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("EXP01"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("0CD 01000000"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("NO PCMCIA"), std::string::npos) << lines[0];
    b.keys({kKey2});
    EXPECT_EQ(b.run_state(), "ABORTED    ");
    EXPECT_EQ(b.session->machine().pc_card().socket_register(0, 0, 0x02), 0x00);
}

} // namespace
} // namespace groups::expansion
