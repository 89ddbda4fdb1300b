// HURVEL's ASYNC TEST as a technician runs it: from TASK SELECT through TEST SELECT item 7, the sub-test menu,
// the TEST LOOP / ERROR STOP form and the channel question, on its machine with the wrap plug on COM1, with the
// second port and the cable fitted for the board-to-board test, and two of its machines on one cable.
#include <gtest/gtest.h>

#include "groups/async/async_testing.h"
#include "machine/devices/uart.h"
#include "models/HURVEL/hurvel.h"

namespace groups::async {
namespace {

using namespace testing;

machine::Profile hurvel_machine() { return models::hurvel::default_machine(); }

machine::Profile with_cable()
{
    machine::Profile p = hurvel_machine();
    p.ports.com2 = true;
    p.serial.com = {Attached::BoardCable, Attached::BoardCable, Attached::Nothing};
    return p;
}

TEST(HurvelAsync, SubTestMenu)
{
    AsyncRun r(hurvel_machine(), models::hurvel::model());
    r.keys({keys::kEnter});
    for (int i = 1; i < kAsyncGroup; ++i) r.keys({keys::kDown});
    r.keys({keys::kEnter});
    EXPECT_EQ(r.at(8, 0, 15), "SUB-TEST MENU :");
    const char* const items[] = {"01 - Wrap around (board)", "02 - Board(#1) <=> board(#2)", "03 - Point to point (send)",
                                 "04 - Point to point (receive)", "05 - Interrupt test",
                                 "99 - Exit to DIAGNOSTIC TEST MENU"};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(r.session->screen().line(10 + i).substr(0, 33), std::string(items[i]).append(33, ' ').substr(0, 33));
}

TEST(HurvelAsync, EachSubTestOnTheMachineFittedForIt)
{
    const struct {
        const char* what;
        machine::Profile profile;
        int sub_test;
    } cases[] = {
        {"01 with the wrap plug", hurvel_machine(), 1},
        {"02 with the second port and the cable", with_cable(), 2},
        {"05 with anything fitted", hurvel_machine(), 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AsyncRun r(c.profile, models::hurvel::model());
        r.run(c.sub_test);
        EXPECT_EQ(r.run_state(), "COMPLETED  ");
        EXPECT_TRUE(r.logged().empty());
        // The record's rate code 7: 9600 bit/s, 8 data bits, even parity, 1 stop bit.
        EXPECT_EQ(r.machine().serial().port(0)->divisor(), 12);
        EXPECT_EQ(r.machine().in8(0x3FB), 0x1B);
    }
}

TEST(HurvelAsync, TwoMachinesRunThePointToPointTestAgainstEachOther)
{
    machine::Profile p = hurvel_machine();
    p.serial.com[0] = Attached::Nothing;
    CabledPair pair(p, p, models::hurvel::model());
    pair.operate([](AsyncRun& r) { r.run(3); }, [](AsyncRun& r) { r.run(4); });
    EXPECT_EQ(pair.a.run_state(), "COMPLETED  ");
    EXPECT_EQ(pair.b.run_state(), "COMPLETED  ");
}

TEST(HurvelAsync, TestLoopUntilCtrlBreak)
{
    AsyncRun r(hurvel_machine(), models::hurvel::model());
    r.run(1, "", true);
    EXPECT_TRUE(r.advance_until("PASS COUNT: 00005", machine::kMillisecond, 60 * machine::kSecond));
    EXPECT_EQ(r.run_state(), "IN PROGRESS");
    r.keys({keys::kCtrlBreak});
    EXPECT_TRUE(r.in_subtest_menu());
    EXPECT_TRUE(r.logged().empty());
}

} // namespace
} // namespace groups::async
