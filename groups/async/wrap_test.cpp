// The ASYNC TEST's character exchange from the menus: the wrap test on the chosen channel and the board-to-board
// test, what each needs fitted, the faults each meets with its message and log record, and the forms of the
// exchange.
#include <gtest/gtest.h>

#include "groups/async/async_testing.h"
#include "groups/async/serial_steps.h"

namespace groups::async {
namespace {

using namespace testing;

std::string printable_run(char first, int count)
{
    std::string s;
    for (int i = 0; i < count; ++i) s.push_back(static_cast<char>(first + i));
    return s;
}

TEST(AsyncWrap, WrapPlugSendsEveryCharacterBackAndTheTerminalEchoesThem)
{
    AsyncRun r;
    r.choose(kAsyncGroup, 1);
    r.session->press(keys::kEnter);
    r.session->run_until_idle();
    EXPECT_EQ(r.at(21, 0, 20), "  channel#1 = 03F8h ");
    EXPECT_EQ(r.at(22, 0, 20), "  channel#2 = 0000h ");
    EXPECT_EQ(r.at(23, 0, 20), "  channel#3 = 0000h ");
    EXPECT_EQ(r.at(24, 0, 37).substr(0, 36), "Select the channel number (1/2/3) ? ");
    // The echo stays on show while the last character is checked; the run's end then redraws the menu.
    bool echoed = false;
    r.intercept(0x50, [&](machine::Registers& regs, const testkit::GroupBench::PassOn& pass_on) {
        if (regs.ah == 0x01 && !echoed) {
            echoed = true;
            EXPECT_EQ(r.at(16, 0, 16), "< Receive data >");
            EXPECT_EQ(r.session->screen().line(17), printable_run(' ', 80));
            EXPECT_EQ(r.at(18, 0, 15), printable_run(' ' + 80, 15));
            EXPECT_EQ(r.at(20, 0, 16), "< Send    data >");
        }
        pass_on(regs);
    });
    r.answer("");
    EXPECT_TRUE(echoed);
    EXPECT_EQ(r.run_state(), "COMPLETED  ");
    EXPECT_TRUE(r.logged().empty());
}

TEST(AsyncWrap, ChannelQuestionTakesOneToThreeAndAsksAgainOtherwise)
{
    AsyncRun r(serial_machine(Attached::Nothing, Attached::WrapPlug));
    r.choose(kAsyncGroup, 1);
    r.session->press(keys::kEnter);
    r.session->run_until_idle();
    r.answer("x");
    EXPECT_EQ(r.at(24, 0, 37).substr(0, 36), "Select the channel number (1/2/3) ? ") << "asked again, the answer field blank";
    r.answer("4");
    EXPECT_EQ(r.at(24, 0, 37).substr(0, 36), "Select the channel number (1/2/3) ? ");
    r.answer("2");
    EXPECT_EQ(r.run_state(), "COMPLETED  ") << "channel 2 has the plug";

    // A later pass keeps the channel: a loop asks once.
    AsyncRun loop(serial_machine(Attached::Nothing, Attached::WrapPlug));
    loop.run(1, "2", true);
    EXPECT_TRUE(loop.advance_until("PASS COUNT: 00003", machine::kMillisecond, 10 * machine::kSecond));
    EXPECT_FALSE(loop.shows("Select the channel number"));
    EXPECT_TRUE(loop.logged().empty());
}

TEST(AsyncWrap, EachFaultWithItsMessageAndRecord)
{
    const struct {
        const char* what;
        machine::Profile profile;
        std::string channel;
        const char* message;
        Logged record;
        const char* status_box; // the channel's digit and the code
    } cases[] = {
        {"no wrap plug: no DSR", serial_machine(Attached::Nothing), "", "RS232C - [DTR ON] TIME OUT    ",
         {1, 0x01, 0, 0x20, 0x00}, "101"},
        {"a broken line: no CTS", serial_machine(Attached::WrapPlug, Attached::Nothing, false, {machine::SerialNoCtsFault{}}),
         "", "RS232C - [CTS ON] TIME OUT    ", {1, 0x02, 0, 0x10, 0x00}, "102"},
        {"a plug that stops after 40 characters",
         serial_machine(Attached::WrapPlug, Attached::Nothing, false, {machine::SerialPeerStopsFault{.after = 40}}), "",
         "RS232C - [RX READY] TIME OUT  ", {1, 0x04, 0, 0x20, 0x20}, "104"},
        {"a channel the BIOS has no port for: line status 0", serial_machine(Attached::WrapPlug), "3",
         "RS232C - [DTR ON] TIME OUT    ", {1, 0x01, 2, 0x60, 0x00}, "301"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AsyncRun r(c.profile);
        r.run(1, c.channel);
        ASSERT_EQ(r.logged().size(), 1u);
        EXPECT_EQ(r.logged()[0], c.record);
        EXPECT_EQ(r.message(), c.message);
        EXPECT_EQ(r.at(6, 35, 3), c.status_box);
        EXPECT_TRUE(r.halted());
        r.keys({'3'}); // Retry runs the sub-test again from its screen, and fails again
        EXPECT_EQ(r.logged().size(), 2u);
        r.keys({'1'});
        EXPECT_TRUE(r.in_subtest_menu());
    }
}

TEST(AsyncWrap, PeerThatStopsFailsAtTheFirstCharacterMissing)
{
    AsyncRun r(serial_machine(Attached::WrapPlug, Attached::Nothing, false, {machine::SerialPeerStopsFault{.after = 40}}));
    r.run(1);
    EXPECT_EQ(r.machine().memory().peek(r.variables() + 4), 0x20 + 40) << "the next character expected";
}

TEST(AsyncBoard, CableJoinsTheChannelsBothWaysAndAPlugOnOneFailsTheFirstHalf)
{
    AsyncRun good(serial_machine(Attached::BoardCable, Attached::BoardCable));
    good.run(2);
    EXPECT_EQ(good.run_state(), "COMPLETED  ");
    EXPECT_TRUE(good.logged().empty());

    AsyncRun plug(serial_machine(Attached::WrapPlug, Attached::Nothing, true));
    plug.run(2);
    ASSERT_EQ(plug.logged().size(), 1u);
    EXPECT_EQ(plug.logged()[0], (Logged{2, 0x04, 0, 0x20, 0x20}));
    EXPECT_EQ(plug.at(16, 20, 16), "[ ch#1 to ch#2 ]");

    AsyncRun one_port(serial_machine(Attached::WrapPlug));
    one_port.run(2);
    ASSERT_EQ(one_port.logged().size(), 1u);
    EXPECT_EQ(one_port.logged()[0], (Logged{2, 0x01, 0, 0x60, 0x00})) << "channel 2 initialises with status 0";
}

TEST(AsyncBoard, SecondHalfSendsFromChannelTwo)
{
    // COM2's CTS broken: the first half sends on COM1 and passes; the second sends on COM2 and cannot.
    AsyncRun r(serial_machine(Attached::BoardCable, Attached::BoardCable, true,
                              {machine::SerialNoCtsFault{.port = 1}}));
    r.run(2);
    ASSERT_EQ(r.logged().size(), 1u);
    EXPECT_EQ(r.logged()[0], (Logged{2, 0x02, 1, 0x10, 0x00}));
    EXPECT_EQ(r.at(16, 20, 16), "[ ch#2 to ch#1 ]");
}

TEST(AsyncWrap, ListRunsMakeEveryItemButTheInterruptTestTheWrapTest)
{
    // Item 72h: the wrap test of channel 2, with no question; item 75h stays the interrupt test.
    const struct {
        std::uint8_t item;
        std::uint8_t sub_test_run;
        bool completed;
    } cases[] = {{0x71, 1, false}, {0x72, 1, true}, {0x74, 1, true}, {0x75, 5, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.item));
        testkit::GroupBench b(async_model(), serial_machine(Attached::Nothing, Attached::WrapPlug));
        // The running test goes round its list until it is stopped: its first pass is looked at.
        b.start_item(c.item, {.loop = true, .set = [](framework::ModelProgram& p) {
                                  p.sys().set_byte(framework::sys::kMenuItemChar, '6');
                              }});
        b.advance_until("PASS COUNT: 00001", machine::kMillisecond, 10 * machine::kSecond);
        EXPECT_FALSE(b.shows("Select the channel number"));
        if (c.completed) {
            EXPECT_TRUE(b.log_entries.empty());
        } else {
            ASSERT_EQ(b.log_entries.size(), 1u);
            EXPECT_EQ(b.log_entries[0].sub_test, c.sub_test_run);
            EXPECT_EQ(b.log_entries[0].unit, 0);
        }
    }
}

TEST(AsyncExchangeForms, TickFormsTryASendAgainBeforeItCounts)
{
    constexpr machine::Nanos kTick = 54'925 * machine::kMicrosecond;
    const struct {
        const char* what;
        AsyncForm form;
        unsigned ticks; // on top of the poll-count form's one send and the error entry's time
    } cases[] = {
        {"poll count: one send, the BIOS's own time-out", generation4_form(), 0},
        {"96 ticks", modem_loopback_form(), 96},
        {"48 ticks", generation2_form(), 48},
    };
    machine::Nanos one_send = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AsyncRun r(serial_machine(Attached::WrapPlug, Attached::Nothing, false, {machine::SerialNoCtsFault{}}),
                   async_model(c.form));
        r.choose(kAsyncGroup, 1);
        r.session->press(keys::kEnter);
        r.session->run_until_idle();
        const machine::Nanos start = r.machine().clock().now();
        r.answer("");
        ASSERT_EQ(r.logged().size(), 1u);
        EXPECT_EQ(r.logged()[0].status, 0x02);
        const machine::Nanos took = r.machine().clock().now() - start;
        if (c.ticks == 0) one_send = took;
        // The first send is one of the ticks, and the count starts within a tick.
        EXPECT_GE(took, one_send + (c.ticks ? c.ticks - 3 : 0) * kTick);
        EXPECT_LE(took, one_send + (c.ticks + 1) * kTick);
    }
}

TEST(AsyncExchangeForms, PrimedBoardTestAndTheDocksLineErrors)
{
    AsyncRun primed(serial_machine(Attached::BoardCable, Attached::BoardCable), async_model(modem_loopback_form()));
    primed.run(2);
    EXPECT_EQ(primed.run_state(), "COMPLETED  ") << "06h sent on channel 2 and read back at channel 1 first";
    EXPECT_TRUE(primed.logged().empty());

    EXPECT_EQ(classify_line_error(0x10, 0x41, 0x1E, true), (Failure{0x80, 0x41, 0x10})) << "the dock: break";
    EXPECT_EQ(classify_line_error(0x10, 0x41), std::nullopt) << "break is no line error of the others";
    EXPECT_EQ(classify_line_error(0x0C, 0x41), (Failure{0x20, 0x41, 0x0C})) << "framing before parity";
    EXPECT_EQ(classify_line_error(0x02, 0x41), (Failure{0x40, 0x41, 0x02}));
}

} // namespace
} // namespace groups::async
