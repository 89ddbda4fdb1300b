// The named forms of the wrap test, each on a machine of the boards its programs run on: which sockets a run
// reaches, what it leaves in them, and where the generation-3 forms differ (the slot from the option question,
// the status address, a Ctrl+Break at the speaker step, the running test, the supply's waits).
#include <gtest/gtest.h>

#include <optional>

#include "groups/expansion/expansion_testing.h"

namespace groups::expansion {
namespace {

using namespace testing;

// The test program with the slot byte the generation-3 option question leaves in the header.
framework::ModelData with_slot_byte(const ExpansionForm& form, char answer)
{
    framework::ModelData d = expansion_model(form);
    d.header.push_back(framework::HeaderField{"PCMCIA SLOT(S)=", {static_cast<std::uint8_t>(answer)},
                                              framework::HeaderSlot::PcmciaSlot, 16});
    return d;
}

struct FormBench : Bench {
    FormBench(const ExpansionForm& form, framework::ModelData program, std::optional<machine::Profile> profile = {})
        : Bench(form, profile ? *profile : card_machine(form))
    {
        model = std::move(program);
    }
};

// Power and window enable of a socket after the run: (02h, 06h).
using Left = std::pair<std::uint8_t, std::uint8_t>;

TEST(ExpansionForms, EachFormReachesItsSocketsAndLeavesThemAsItSays)
{
    constexpr Left untouched{0x00, 0x00}, powered_off{0x00, 0x00}, off_the_bus{0x90, 0x00}, left_on{0x90, 0x41};
    const struct Case {
        const char* name;
        ExpansionForm form;
        char header_answer; // 0: none in the header
        std::uint8_t item;
        const char* answer; // nullptr: nothing asked
        std::array<Left, 4> sockets; // chip 0 A, chip 0 B, chip 1 A, chip 1 B
        std::uint8_t maker_66;
    } cases[] = {
        {"two controllers, the first, both sockets", two_controller_form(), 0, 0xB1, "0",
         {off_the_bus, off_the_bus, untouched, untouched}, 0x00},
        {"two controllers, the second, socket B", two_controller_form(), 0, 0xB2, "2",
         {untouched, untouched, untouched, off_the_bus}, 0x00},
        {"single socket", single_socket_form(), 0, 0xB1, nullptr, {powered_off, untouched, untouched, untouched}, 0xD0},
        {"single socket kept powered", single_socket_kept_powered_form(), 0, 0xB3, nullptr,
         {left_on, untouched, untouched, untouched}, 0xD0},
        {"generation 3, both slots", generation3_form(), '0', 0xB1, nullptr,
         {powered_off, powered_off, untouched, untouched}, 0xD0},
        {"generation 3, slot 2", generation3_long_wait_form(), '2', 0xB1, nullptr,
         {untouched, powered_off, untouched, untouched}, 0xD0},
        {"generation 3, busy loops", generation3_loop_wait_form(), '1', 0xB1, nullptr,
         {powered_off, untouched, untouched, untouched}, 0xD0},
        {"generation 3, one loop", generation3_short_loop_form(), '1', 0xB1, nullptr,
         {powered_off, untouched, untouched, untouched}, 0xD0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        framework::ModelData model = c.header_answer ? with_slot_byte(c.form, c.header_answer) : expansion_model(c.form);
        FormBench b(c.form, std::move(model));
        b.start_item(c.item);
        if (c.answer) {
            ASSERT_TRUE(b.shows("Test slot number select"));
            b.answer(c.answer);
        } else {
            EXPECT_FALSE(b.shows("Test slot number select"));
        }
        b.confirm_speaker();
        ASSERT_FALSE(b.session->ended()) << b.session->fault();
        EXPECT_EQ(b.run_state(), "COMPLETED  ");
        EXPECT_TRUE(b.logged().empty());
        for (int place = 0; place < 4; ++place) {
            EXPECT_EQ(b.reg(place / 2, place % 2, 0x02), c.sockets[static_cast<std::size_t>(place)].first) << place;
            EXPECT_EQ(b.reg(place / 2, place % 2, 0x06), c.sockets[static_cast<std::size_t>(place)].second) << place;
        }
        EXPECT_EQ(b.maker(0x66), c.maker_66);
    }
}

// The generation-3 status line names the window: its segment's high byte and the offset of the failing access.
TEST(ExpansionForms, Generation3StatusNamesTheWindow)
{
    machine::Profile p = card_machine(generation3_form());
    p.faults.push_back(machine::PcCardStuckLineFault{.controller = 0, .socket = 1,
                                                     .kind = machine::PcCardStuckLineFault::Kind::Address,
                                                     .number = 5, .value = 0});
    FormBench b(generation3_form(), with_slot_byte(generation3_form(), '2'), p);
    b.start_item(0xB1);
    ASSERT_TRUE(b.halted());
    EXPECT_EQ(b.address_field(), "010D0020");
    ASSERT_EQ(b.logged().size(), 1u);
    EXPECT_EQ(b.logged()[0], (Logged{1, 0xC1, 1, 0xD0, 0x0020, 6, 0x00}));
    b.keys({kKey1});
    // The generation-3 failure powers the socket down and leaves its windows.
    EXPECT_EQ(b.reg(0, 1, 0x02), 0x00);
    EXPECT_EQ(b.reg(0, 1, 0x03), 0x00);
}

TEST(ExpansionForms, Generation3SpeakerStepEndsOnCtrlBreakAndWaitsNotInTheRunningTest)
{
    {
        SCOPED_TRACE("Ctrl+Break at the prompt");
        FormBench b(generation3_form(), with_slot_byte(generation3_form(), '0'));
        b.start_item(0xB1);
        ASSERT_TRUE(b.shows("Press [Enter] key ! (Speaker off)"));
        b.keys({keys::kCtrlBreak});
        ASSERT_FALSE(b.session->ended()) << b.session->fault();
        EXPECT_EQ(b.run_state(), "COMPLETED  ");
        EXPECT_EQ(b.address_field(), "000D0000") << "slot 2 never started";
        EXPECT_EQ(b.reg(0, 0, 0x02), 0x00);
    }
    {
        SCOPED_TRACE("the running test");
        FormBench b(generation3_form(), with_slot_byte(generation3_form(), '0'));
        b.start_item(0xB1, {.loop = true, .set = [](framework::ModelProgram& p) {
                                p.sys().set_byte(framework::sys::kMenuItemChar, '6');
                            }});
        // The machine's start takes a few seconds of its own before the first pass.
        b.session->advance(20 * machine::kSecond);
        ASSERT_FALSE(b.session->ended()) << b.session->fault();
        EXPECT_GE(std::stoi(b.at(4, 12, 5)), 2) << "passes without a key";
    }
}

// The supply's waits of the generation-3 forms, by the time a run from the same start takes to the first slot's
// speaker step: 340
// refresh cycles are 10.2 ms, 6700 more 201 ms; the busy loops take next to nothing.
TEST(ExpansionForms, Generation3SupplyWaitsByForm)
{
    const auto to_prompt = [](const ExpansionForm& form) {
        FormBench b(form, with_slot_byte(form, '1'));
        b.start_item(0xB1);
        return b.machine().clock().now();
    };
    const machine::Nanos refresh = to_prompt(generation3_form());
    const machine::Nanos longer = to_prompt(generation3_long_wait_form());
    const machine::Nanos loops = to_prompt(generation3_loop_wait_form());
    const machine::Nanos loop = to_prompt(generation3_short_loop_form());
    EXPECT_NEAR(double(longer - refresh), 201e6, 10e6);
    EXPECT_NEAR(double(refresh - loops), 20.4e6, 3e6);
    EXPECT_NEAR(double(loops), double(loop), 1e6);
}

// BRESMOL's PCB test tests both slots whatever the option question left; the others take the answer.
TEST(ExpansionForms, PcbTestOfTheGeneration3Forms)
{
    for (const bool both : {true, false}) {
        const ExpansionForm form = both ? generation3_loop_wait_form() : generation3_form();
        FormBench b(form, with_slot_byte(form, '1'));
        b.start_item(0xB1, {.mode = '3'});
        EXPECT_EQ(b.address_field(), "000D0000");
        b.keys({keys::kEnter});
        EXPECT_EQ(b.shows("Press [Enter] key ! (Speaker off)") && b.address_field() == "010D0000", both) << both;
    }
}

// The second controller's PCB test tests its first socket only when the machine-variant digit is 1.
TEST(ExpansionForms, SecondControllerPcbTestByMachineVariant)
{
    for (const std::uint8_t variant : {0, 1}) {
        SCOPED_TRACE(int(variant));
        Bench b(two_controller_form(), card_machine(two_controller_form()));
        b.start_item(0xB2, {.mode = '3', .set = [variant](framework::ModelProgram& p) {
                                p.header(framework::HeaderSlot::Pcb2nd).set_byte(0, variant);
                            }});
        b.confirm_speaker();
        EXPECT_TRUE(b.logged().empty());
        EXPECT_EQ(b.reg(1, 0, 0x02), 0x90);
        EXPECT_EQ(b.reg(1, 1, 0x02), variant == 1 ? 0x00 : 0x90);
    }
}

} // namespace
} // namespace groups::expansion
