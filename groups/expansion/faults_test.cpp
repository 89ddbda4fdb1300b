// The wrap test on faulty cards and empty sockets: each fault is caught by the step that meets it, with its
// message, HALT OPERATION, the status line and the record handed to the error log; whatever the operator
// answers, the sockets and the maker's registers end as they were, and a slot continued or retried after a
// failure is powered again.
#include <gtest/gtest.h>

#include "groups/expansion/expansion_testing.h"

namespace groups::expansion {
namespace {

using namespace testing;
using Line = machine::PcCardStuckLineFault::Kind;

machine::Fault stuck(int chip, Line kind, int number, int value)
{
    return machine::PcCardStuckLineFault{.controller = static_cast<std::uint8_t>(chip), .socket = 0, .kind = kind,
                                         .number = static_cast<std::uint8_t>(number),
                                         .value = static_cast<std::uint8_t>(value)};
}

struct FaultCase {
    const char* name;
    std::function<void(machine::Profile&)> fault;
    const char* answer;
    const char* message;
    const char* address; // the status line's ADDRESS field: slot and step
    Logged record;
};

void expect_all_put_back(Bench& b, const std::string& what)
{
    for (int chip = 0; chip < 2; ++chip) {
        for (const std::uint8_t reg : {0x02, 0x03, 0x05, 0x06, 0x07, 0x08, 0x0A, 0x10, 0x11, 0x14, 0x15})
            EXPECT_EQ(b.reg(chip, 0, reg), 0x00) << what << ": socket " << chip << " register " << int(reg);
    }
    for (const std::uint8_t reg : {0x66, 0x67, 0x20, 0x21}) EXPECT_EQ(b.maker(reg), 0x00) << what << ": maker " << int(reg);
}

TEST(ExpansionFaults, EachFaultCaughtWithItsMessageRecordAndEverythingPutBack)
{
    const auto add = [](machine::Fault f) { return [f](machine::Profile& p) { p.faults.push_back(f); }; };
    const FaultCase cases[] = {
        {"empty socket", [](machine::Profile& p) { p.pc_card.controllers[0].sockets[0] = Card::None; }, "1",
         "NO PCMCIA                     ", "00000000", {1, 0xCD, 0, 0, 0, 0, 0}},
        {"a card that does not power up", add(machine::PcCardNoPowerFault{.controller = 1, .socket = 0}), "2",
         "NO PCMCIA                     ", "01000000", {1, 0xCD, 1, 0, 0, 0, 0}},
        // A5 low: card address 20h, step 6, latches 00h in its low group.
        {"address line stuck low", add(stuck(0, Line::Address, 5, 0)), "1", "ADDRESS LINE ERROR            ",
         "00000001", {1, 0xC1, 0, 0, 1, 6, 0x00}},
        // A20 high: the first step, card address 0, already latches it.
        {"address line stuck high", add(stuck(0, Line::Address, 20, 1)), "1", "ADDRESS LINE ERROR            ",
         "00000001", {1, 0xC1, 0, 0, 1, 0, 0x10}},
        {"CE1# never driven", add(stuck(0, Line::Ce1, 0, 1)), "1", "CE#1 LINE ERROR               ", "00000001",
         {1, 0xC3, 0, 0, 1, 0xA0, 0xB0}},
        {"CE2# never driven", add(stuck(0, Line::Ce2, 0, 1)), "1", "CE#2 LINE ERROR               ", "00000001",
         {1, 0xC4, 0, 0, 1, 0x90, 0xB0}},
        {"REG# never driven", add(stuck(0, Line::Reg, 0, 1)), "1", "CE#2 LINE ERROR               ", "00000001",
         {1, 0xC4, 0, 0, 1, 0x00, 0x80}},
        // D12 low: the word 1000h reads 0000h; the differing high bytes are the data.
        {"data line stuck low", add(stuck(0, Line::Data, 12, 0)), "1", "DATA LINE ERROR               ",
         "00000002", {1, 0xC5, 0, 0, 2, 0x10, 0x00}},
        {"WAIT# never driven", add(stuck(0, Line::Wait, 0, 1)), "1", "WAIT LINE ERROR               ", "00000004",
         {1, 0xC6, 0, 0, 4, 0xF7, 0x00}},
        {"ready line stuck busy", add(stuck(0, Line::Busy, 0, 0)), "1", "BSY# LINE ERROR               ",
         "00000005", {1, 0xC7, 0, 0, 5, 0x21, 0xFF}},
        {"BVD1 stuck high", add(stuck(0, Line::Bvd1, 0, 1)), "1", "BVD1 LINE ERROR               ", "00000005",
         {1, 0xC8, 0, 0, 5, 0x00, 0x01}},
        // A line of slot 2's card stuck high shows in slot 2's run after slot 1 passed, with slot digit 1: slot 1
        // has left the bus, so its card's good lines cannot cover the fault.
        {"slot 2's line, both slots", add(stuck(1, Line::Address, 3, 1)), "0", "ADDRESS LINE ERROR            ",
         "01000001", {1, 0xC1, 1, 0, 1, 0, 0x08}},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.name);
        machine::Profile profile = card_machine();
        c.fault(profile);
        Bench b(generation4_form(), profile);
        b.run_slots(c.answer);
        b.confirm_speaker();
        ASSERT_FALSE(b.session->ended()) << b.session->fault();
        ASSERT_TRUE(b.halted());
        EXPECT_EQ(b.message(), c.message);
        EXPECT_EQ(b.address_field(), c.address);
        EXPECT_EQ(b.at(4, 35, 5), "00001");
        ASSERT_EQ(b.logged().size(), 1u);
        EXPECT_EQ(b.logged()[0], c.record);
        if (c.record.status == 0xC5) {
            EXPECT_EQ(b.at(9, 9, 11), "1000 - 0000");
        }
        // "1 : Test end": everything the test changed is back.
        b.keys({kKey1});
        EXPECT_TRUE(b.in_subtest_menu());
        expect_all_put_back(b, c.name);
    }
}

// After a failure "2 : Continue" goes on with the next step and "3 : Retry" runs the step again, each on a
// slot powered again: the steps after the data lines pass on the card whose data line failed.
TEST(ExpansionFaults, ContinueAndRetryRunOnAPoweredSlot)
{
    machine::Profile profile = card_machine();
    profile.faults.push_back(stuck(0, Line::Data, 12, 0));
    Bench b(generation4_form(), profile);
    b.run_slots("1");
    ASSERT_TRUE(b.halted());
    b.keys({kKey3});
    ASSERT_TRUE(b.halted()) << "the stuck line fails again";
    EXPECT_EQ(b.logged().size(), 2u);
    EXPECT_EQ(b.logged()[1].status, 0xC5);
    b.keys({kKey2});
    ASSERT_TRUE(b.shows("Press [Enter] key ! (Speaker off)"));
    EXPECT_EQ(b.address_field(), "00000003");
    EXPECT_EQ(b.reg(0, 0, 0x02), 0x90) << "the card powered again";
    b.keys({keys::kEnter});
    ASSERT_FALSE(b.session->ended()) << b.session->fault();
    EXPECT_EQ(b.run_state(), "ABORTED    ");
    EXPECT_EQ(b.logged().size(), 2u) << "the WAIT and BSY#/BVD1 steps passed";
    EXPECT_EQ(b.address_field(), "00000005");
    expect_all_put_back(b, "after the run");
}

// With ERROR STOP off each failure is logged and the test goes on at once.
TEST(ExpansionFaults, ErrorStopOffGoesOnAfterEachFailure)
{
    machine::Profile profile = card_machine();
    profile.faults.push_back(stuck(0, Line::Ce1, 0, 1));
    profile.faults.push_back(stuck(0, Line::Wait, 0, 1));
    Bench b(generation4_form(), profile);
    b.run_slots("1", false, false);
    b.confirm_speaker();
    ASSERT_FALSE(b.session->ended()) << b.session->fault();
    EXPECT_EQ(b.run_state(), "ABORTED    ");
    // A card that never sees CE1# cannot take the control byte either: step 5 fails on the ready line.
    ASSERT_EQ(b.logged().size(), 3u);
    EXPECT_EQ(b.logged()[0].status, 0xC3);
    EXPECT_EQ(b.logged()[1].status, 0xC6);
    EXPECT_EQ(b.logged()[2].status, 0xC7);
    expect_all_put_back(b, "after the run");
}

} // namespace
} // namespace groups::expansion
