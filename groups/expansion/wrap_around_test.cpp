// The PC Card wrap test in the reference form from the test program's menus: the slot question, the slots each
// answer tests, what goes back into the controllers and the maker's registers afterwards, and the run modes that
// change the speaker step and the question.
#include <gtest/gtest.h>

#include "groups/expansion/expansion_testing.h"

namespace groups::expansion {
namespace {

using namespace testing;

// Register values as a firmware might leave them, different in each socket, so that one socket's set written
// back to the other shows.
struct Before {
    std::uint8_t r05, r3f, r10;
};
constexpr Before kBefore[2] = {{0x0A, 0x11, 0x42}, {0x0C, 0x22, 0x43}};
constexpr std::uint8_t kMaker20 = 0x01, kMaker21 = 0x02;

void set_registers(machine::Machine& m)
{
    for (std::uint16_t chip = 0; chip < 2; ++chip) {
        const auto index = static_cast<std::uint16_t>(0x3E0 + 2 * chip);
        for (const auto& [reg, value] : {std::pair{0x05, kBefore[chip].r05}, {0x3F, kBefore[chip].r3f}, {0x10, kBefore[chip].r10}}) {
            m.out8(index, static_cast<std::uint8_t>(reg));
            m.out8(static_cast<std::uint16_t>(index + 1), value);
        }
    }
    for (const auto& [reg, value] : {std::pair{0x20, kMaker20}, {0x21, kMaker21}}) {
        m.out8(0xE4, static_cast<std::uint8_t>(reg));
        m.out8(0xE5, value);
    }
}

void expect_registers_back(Bench& b, const std::string& what)
{
    for (int chip = 0; chip < 2; ++chip) {
        SCOPED_TRACE(what + ", socket " + std::to_string(chip));
        EXPECT_EQ(b.reg(chip, 0, 0x05), kBefore[chip].r05);
        EXPECT_EQ(b.reg(chip, 0, 0x3F), kBefore[chip].r3f);
        EXPECT_EQ(b.reg(chip, 0, 0x10), kBefore[chip].r10);
        EXPECT_EQ(b.reg(chip, 0, 0x02), 0x00) << "the card's power";
        EXPECT_EQ(b.reg(chip, 0, 0x06), 0x00) << "the windows";
    }
    EXPECT_EQ(b.maker(0x66), 0x00);
    EXPECT_EQ(b.maker(0x67), 0x00);
    EXPECT_EQ(b.maker(0x20), kMaker20);
    EXPECT_EQ(b.maker(0x21), kMaker21);
}

TEST(ExpansionWrap, EachSlotAnswerTestsItsSlotsAndPutsEachSlotsRegistersBack)
{
    const struct {
        const char* answer;
        const char* last_address; // slot and step of the last status line
    } cases[] = {{"1", "00000005"}, {"2", "01000005"}, {"0", "01000005"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        Bench b;
        b.start_from_menus();
        set_registers(b.machine());
        b.choose(kExpansionGroup, 1);
        b.start_run();
        EXPECT_EQ(b.at(19, 0, 55), "Test slot number select (1:slot1,2:slot2,0:slot1&2) ?  ");
        b.answer(c.answer);
        EXPECT_EQ(b.at(20, 0, 34), "Press [Enter] key ! (Speaker off) ");
        EXPECT_EQ(b.at(19, 0, 55), std::string(55, ' ')) << "the question's row blanked";
        EXPECT_EQ(b.address_field(), c.answer[0] == '2' ? "01000003" : "00000003") << "the first slot's step 3";
        b.confirm_speaker();
        ASSERT_FALSE(b.session->ended()) << b.session->fault();
        EXPECT_EQ(b.run_state(), "COMPLETED  ");
        EXPECT_TRUE(b.logged().empty());
        EXPECT_EQ(b.address_field(), c.last_address);
        expect_registers_back(b, c.answer);
    }
}

TEST(ExpansionWrap, SlotQuestionTakesOnlyOneOfItsThreeAnswers)
{
    Bench b;
    b.start_from_menus();
    b.choose(kExpansionGroup, 1);
    b.start_run();
    for (const char* refused : {"3", "", "x"}) {
        b.answer(refused);
        EXPECT_NE(b.prompt_line().find("Test slot number select"), std::string::npos) << refused;
        EXPECT_EQ(b.at(19, 55, 2), "  ") << "the refused answer is not left behind: " << refused;
    }
    b.answer("1");
    b.confirm_speaker();
    EXPECT_EQ(b.run_state(), "COMPLETED  ");
}

// The answer of the first pass serves the later passes of a TEST LOOP run; the speaker step waits for the
// operator each pass.
TEST(ExpansionWrap, LaterPassesOfALoopAskNothing)
{
    Bench b;
    b.run_slots("0", true);
    for (int pass = 0; pass < 3; ++pass) {
        ASSERT_TRUE(b.shows("Press [Enter] key ! (Speaker off)")) << pass;
        EXPECT_FALSE(b.shows("Test slot number select")) << pass;
        b.keys({keys::kEnter});
        b.keys({keys::kEnter}); // slot 1's speaker step
    }
    ASSERT_FALSE(b.session->ended()) << b.session->fault();
    EXPECT_EQ(b.at(4, 12, 5), "00003");
    EXPECT_TRUE(b.logged().empty());
    // Ctrl+Break at the prompt only marks the break: the slot's steps end, and the normal entry stops the run.
    b.keys({keys::kCtrlBreak, keys::kEnter, keys::kEnter});
    EXPECT_TRUE(b.in_subtest_menu());
    EXPECT_EQ(b.reg(0, 0, 0x02), 0x00);
    EXPECT_EQ(b.reg(1, 0, 0x02), 0x00);
}

// In the running test the speaker step waits 5 ticks instead of Enter.
TEST(ExpansionWrap, RunningTestWaitsTicksAtTheSpeakerStep)
{
    Bench b;
    b.start_item(0xB1, {.loop = false, .set = [](framework::ModelProgram& p) {
                            p.sys().set_byte(framework::sys::kMenuItemChar, '6');
                        }});
    // A running test never waits once the question is answered: the keys go in, then its time moves on.
    b.session->type("1");
    b.session->press(keys::kEnter);
    b.session->advance(5 * machine::kSecond);
    ASSERT_FALSE(b.session->ended()) << b.session->fault();
    EXPECT_GE(std::stoi(b.at(4, 12, 5)), 2) << "passes without a key";
    EXPECT_TRUE(b.logged().empty());
}

// The PCB test asks nothing and tests both slots.
TEST(ExpansionWrap, PcbTestTestsBothSlotsWithoutAsking)
{
    Bench b;
    b.start_item(0xB1, {.mode = '3'});
    ASSERT_FALSE(b.session->ended()) << b.session->fault();
    EXPECT_FALSE(b.shows("Test slot number select"));
    EXPECT_EQ(b.address_field(), "00000003");
    b.keys({keys::kEnter});
    EXPECT_EQ(b.address_field(), "01000003");
    b.keys({keys::kEnter});
    EXPECT_TRUE(b.logged().empty());
}

} // namespace
} // namespace groups::expansion
