// The card modem's sub-tests in each form that has them, from the menus of a test program with that form, on a
// machine with the card modem on COM3 and its telephone line to what the case needs.
#include <gtest/gtest.h>

#include "groups/async/async_testing.h"

namespace groups::async {
namespace {

using namespace testing;
using ModemLine = machine::Profile::Serial::ModemLine;

machine::Profile modem_machine(ModemLine line = ModemLine::Modem, Attached on_com3 = Attached::CardModem)
{
    // Three ports, so the BIOS has the modem's as its third.
    machine::Profile p = serial_machine(Attached::Nothing, Attached::Nothing, true);
    p.ports.com3 = true;
    p.serial.com[2] = on_com3;
    p.serial.modem_line = line;
    return p;
}

// Sub-test `n`, its channel 3, then the questions' answers in order; the run to its end or its next wait.
void run_modem(AsyncRun& r, int n, const std::vector<std::string>& answers)
{
    r.run(n, "3");
    for (const std::string& a : answers) r.answer(a);
}

TEST(AsyncModem, LoopbackOfEachForm)
{
    const struct {
        const char* what;
        AsyncForm form;
        std::vector<std::string> answers;
        std::string questions; // what row 8 asked
    } cases[] = {
        {"the test register (VOSTRIM, DOLMIRA) at 1200 bit/s", modem_loopback_form(), {"2"},
         "Baud rate select (0:110BPS,1:300BPS,2:1200BPS) ? "},
        {"the test register at 110 bit/s", modem_no_board_form(), {"0"},
         "Baud rate select (0:110BPS,1:300BPS,2:1200BPS) ? "},
        {"the analogue loopback (MENDRAK), CCITT", analogue_loopback_form(), {"5", "2"},
         "Baud rate select (2:300BPS,4:1200BPS,5:2400BPS) ? "},
        {"the analogue loopback of six characters (QORVANI), BELL", six_character_loopback_form(), {"4", "1"},
         "Baud rate select (2:300BPS,4:1200BPS,5:2400BPS) ? "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AsyncRun r(modem_machine(), async_model(c.form));
        std::string asked;
        r.intercept(0x50, [&](machine::Registers& regs, const testkit::GroupBench::PassOn& pass_on) {
            if (regs.ah != 0x02 && asked.empty()) asked = r.at(8, 0, 50);
            pass_on(regs);
        });
        run_modem(r, 5, c.answers);
        EXPECT_EQ(r.run_state(), "COMPLETED  ");
        EXPECT_TRUE(r.logged().empty());
        EXPECT_EQ(asked.substr(0, c.questions.size()), c.questions);
    }
}

TEST(AsyncModem, TestRegisterLoopbackEveryPass)
{
    // Even and odd passes write their own test codes; both give CONNECT.
    AsyncRun r(modem_machine(), async_model(modem_loopback_form()));
    r.run(5, "3", true);
    r.session->type("2");
    r.session->press(keys::kEnter); // a loop never waits: its time is moved on below
    EXPECT_TRUE(r.advance_until("PASS COUNT: 00002", 10 * machine::kMillisecond, 60 * machine::kSecond));
    EXPECT_TRUE(r.logged().empty());
}

TEST(AsyncModem, OnLineCallingAndAnswering)
{
    {
        AsyncRun r(modem_machine(), async_model(modem_on_line_form()));
        run_modem(r, 6, {"1", "2", "2", "0123456"});
        EXPECT_EQ(r.run_state(), "COMPLETED  ") << "the other modem answered, took the text and sent it back";
        EXPECT_TRUE(r.logged().empty());
    }
    {
        AsyncRun r(modem_machine(), async_model(modem_on_line_form()));
        run_modem(r, 6, {"2", "2"});
        EXPECT_EQ(r.run_state(), "COMPLETED  ") << "the other modem called, sent the text, took it back, hung up";
        EXPECT_TRUE(r.logged().empty());
    }
}

TEST(AsyncModem, ResultDigitIsTheStatus)
{
    AsyncRun r(modem_machine(ModemLine::None), async_model(modem_on_line_form()));
    run_modem(r, 6, {"1", "2", "2", "0123"});
    ASSERT_EQ(r.logged().size(), 1u);
    EXPECT_EQ(r.logged()[0], (Logged{6, 0x36, 2, '1', '6'}));
    EXPECT_EQ(r.message(), "RS232C - NO DIAL TONE (MODEM) ");
}

TEST(AsyncModem, TypedNumberKeptToItsRoom)
{
    AsyncRun r(modem_machine(), async_model(modem_on_line_form()));
    run_modem(r, 6, {"1", "2", "1", std::string(60, '7')});
    EXPECT_EQ(r.machine().memory().peek(r.variables() + 46), 41) << "the number's length";
    EXPECT_EQ(r.run_state(), "COMPLETED  ");
}

TEST(AsyncModem, DialTesterUntilTheOperatorStopsIt)
{
    AsyncRun r(modem_machine(ModemLine::DialTester), async_model(modem_on_line_form()));
    r.run(7, "3");
    r.answer("2"); // tone dialling
    r.session->type("2");
    r.session->press(keys::kEnter);
    ASSERT_TRUE(r.advance_until("< [s]key ... test stop >", machine::kMillisecond, 10 * machine::kSecond));
    r.session->advance(30 * machine::kSecond);
    EXPECT_EQ(r.run_state(), "IN PROGRESS");
    r.session->type("s");
    r.session->run_until_idle();
    EXPECT_EQ(r.run_state(), "COMPLETED  ");
    EXPECT_TRUE(r.logged().empty());
}

TEST(AsyncModem, ModemThatNeverEchoesFailsRatherThanHolding)
{
    // Its lines on, and nothing ever coming from it.
    machine::Profile p = modem_machine(ModemLine::Modem, Attached::WrapPlug);
    p.faults.push_back(machine::SerialPeerStopsFault{.port = 2, .after = 0});
    AsyncRun r(p, async_model(modem_loopback_form()));
    run_modem(r, 5, {"2"});
    ASSERT_EQ(r.logged().size(), 1u);
    EXPECT_EQ(r.logged()[0].status, 0x04);
    EXPECT_EQ(r.logged()[0].write_data, 'A');
}

TEST(AsyncModem, PcbTestTakesChannelThreeWithoutQuestions)
{
    testkit::GroupBench b(async_model(six_character_loopback_form()), modem_machine());
    int sent_to_channel_3 = 0;
    b.start_item(0x75, {.mode = '3', .set = [&](framework::ModelProgram&) {
                            b.intercept(0x14, [&](machine::Registers& r, const testkit::GroupBench::PassOn& pass_on) {
                                if (r.ah == 0x01 && r.dx == 2) ++sent_to_channel_3;
                                pass_on(r);
                            });
                        }});
    EXPECT_GT(sent_to_channel_3, 95) << "the commands and the 95 characters";
    EXPECT_FALSE(b.shows("Select the channel number"));
    EXPECT_FALSE(b.shows("Baud rate select"));
    EXPECT_TRUE(b.log_entries.empty());
}

} // namespace
} // namespace groups::async
