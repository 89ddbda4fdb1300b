// Sub-test 10: the lamp page, the PCB test's own drive of the lamps and the CPU-speed lamp with what it puts
// back, the DAC read-back, and the latch test's count question with its endless form.
#include <gtest/gtest.h>

#include "console/screen_text.h"
#include "framework/image/variables.h"
#include "groups/display/display_state.h"
#include "groups/display/display_testing.h"
#include "machine/devices/kbc_8042.h"
#include "machine/devices/system_registers.h"

namespace groups::display {
namespace {

using namespace testing;

constexpr std::uint8_t kSpeedRegister = 0xB5;

machine::Profile pcb_machine()
{
    machine::Profile p = testkit::test_machine();
    p.system_registers.values[kSpeedRegister] = 0x5A; // bit 1 set, and others
    p.keyboard.kbc_state = 0x21;
    return p;
}

std::uint8_t lamps(DisplayRun& b) { return b.machine().keyboard().keyboard().leds(); }
std::uint8_t speed_register(DisplayRun& b) { return b.machine().system_registers().value(kSpeedRegister); }

// Outside the PCB test the operator works through the page and ends it with Enter.
TEST(LedDacPalette, LampPageWaitsForEnter)
{
    DisplayRun b;
    b.start(10);
    EXPECT_EQ(console::dump_screen(b.session->screen()), testkit::golden("groups/display/testdata/lamp_page.txt"));
    b.keys({'x', keys::kEsc});
    EXPECT_TRUE(b.shows("[ Caps/Num/Overlay LED test ]"));
    b.keys({keys::kEnter});
    EXPECT_EQ(b.video_mode(), 0x12) << "on to the latch test's question";
    EXPECT_EQ(graphics_row(b.machine(), 22, 80, 16), "Processor latch test (1:256 times,2:endless) ?");
}

// The PCB test lights all three lamps and puts them out, switches the speed lamp low and high, and waits for
// each with interrupts on; afterwards the lamps are as the BIOS keeps them and the speed register as it was.
TEST(LedDacPalette, PcbTestDrivesTheLampsAndPutsThemBack)
{
    DisplayRun b(pcb_machine());
    b.start_item(0x4A, {.mode = '3', .set = [](framework::ModelProgram& p) {
                            p.machine().memory().poke(0x497, 0x02); // the BIOS keeps Num Lock's lamp on
                        }});
    ASSERT_FALSE(b.session->ended()) << b.session->fault();
    EXPECT_TRUE(b.shows("LED ON  test => Press [Enter] key !"));
    EXPECT_EQ(lamps(b), 0x07);
    EXPECT_EQ(b.machine().keyboard().state_byte(), 0x25) << "the controller's state byte with 04h";
    EXPECT_TRUE(b.machine().cpu().interrupts_enabled()) << "the key wait runs with interrupts on";
    b.keys({keys::kEnter});
    EXPECT_TRUE(b.shows("LED OFF test => Press [Enter] key !"));
    EXPECT_EQ(lamps(b), 0x00);
    EXPECT_EQ(b.machine().keyboard().state_byte(), 0x21);
    EXPECT_TRUE(b.machine().cpu().interrupts_enabled());
    b.keys({keys::kEnter});
    EXPECT_TRUE(b.shows("[CPU Speed] LED Low  test => Press [Enter] key !"));
    EXPECT_EQ(speed_register(b), 0x58);
    b.keys({'x'});
    EXPECT_TRUE(b.shows("[CPU Speed] LED High test => Press [Enter] key !"));
    EXPECT_EQ(speed_register(b), 0x5A);
    b.keys({'x'});
    EXPECT_EQ(speed_register(b), 0x5A);
    EXPECT_EQ(lamps(b), 0x02) << "as 40:97h has them";
    EXPECT_EQ(b.machine().keyboard().state_byte(), 0x21);
    EXPECT_TRUE(b.logged().empty());
}

// A break in the lamps' key waits leaves the lamps and the register as they were found too.
TEST(LedDacPalette, BreakInTheLampTestPutsThemBack)
{
    struct Case {
        int enters; // before the break
    };
    for (const Case c : {Case{0}, Case{2}}) {
        SCOPED_TRACE(c.enters);
        DisplayRun b(pcb_machine());
        b.start_item(0x4A, {.mode = '3'});
        for (int i = 0; i < c.enters; ++i) b.keys({keys::kEnter});
        b.keys({keys::kCtrlBreak});
        EXPECT_FALSE(b.shows("[CPU Speed] LED High"));
        EXPECT_EQ(lamps(b), 0x00);
        EXPECT_EQ(speed_register(b), 0x5A);
        EXPECT_EQ(b.machine().keyboard().state_byte(), 0x21);
    }
}

// The count question takes Enter or '1' for 256 cycles and '2' for endless, and asks again for anything else;
// 256 cycles end with "OK" for 16 ticks.
TEST(LedDacPalette, LatchCountQuestion)
{
    for (const std::string answer : {"", "1"}) {
        DisplayRun b;
        b.start(10);
        b.keys({keys::kEnter});
        b.answer("3");
        EXPECT_EQ(graphics_row(b.machine(), 22, 80, 16), "Processor latch test (1:256 times,2:endless) ?")
            << "asked again";
        b.session->type(answer);
        b.session->run_until_idle();
        b.session->press(keys::kEnter);
        b.session->run_until_idle();
        EXPECT_EQ(b.run_state(), "COMPLETED  ");
        EXPECT_EQ(machine::RecordView(b.machine().memory(), b.module_variables()).word(var::kLatchCount), 256);
    }
}

// Endless cycles stop at Ctrl+Break, between cycles, with the normal end; in a TEST LOOP run the break ends the
// run rather than only the pass, or the next pass would start the endless cycles again.
TEST(LedDacPalette, EndlessLatchTestStopsAtCtrlBreak)
{
    for (const bool loop : {false, true}) {
        SCOPED_TRACE(loop ? "test loop" : "once");
        DisplayRun b;
        b.start_body();
        b.choose(10, loop);
        b.start_run();
        b.keys({keys::kEnter});
        b.session->type("2");
        b.session->run_until_idle();
        b.session->press(keys::kEnter);
        b.session->advance(2 * machine::kSecond);
        EXPECT_EQ(b.video_mode(), 0x12) << "still cycling";

        b.session->press(keys::kCtrlBreak);
        b.session->run_until_idle();
        EXPECT_TRUE(b.in_subtest_menu()) << "no further pass: " << b.session->screen().text();
        if (!loop) {
            EXPECT_EQ(b.run_state(), "COMPLETED  ");
        }
        EXPECT_EQ(b.program->vars().byte(framework::vars::kCtrlBreakFlag), 0);
    }
}

// A TEST LOOP run asks the count on its first pass only.
TEST(LedDacPalette, LaterPassesKeepTheLatchCount)
{
    DisplayRun b;
    b.start_body();
    b.choose(10, true);
    b.start_run();
    b.keys({keys::kEnter});
    b.answer("1");
    const auto passes = [&b] { return b.program->tc().word(framework::tc::kPassCount); };
    EXPECT_TRUE(b.shows("[ Caps/Num/Overlay LED test ]")) << "the second pass's lamp page";
    EXPECT_EQ(passes(), 1);
    b.keys({keys::kEnter});
    EXPECT_TRUE(b.shows("[ Caps/Num/Overlay LED test ]")) << "the third: nothing was asked in the second";
    EXPECT_EQ(passes(), 2);
    b.keys({keys::kCtrlBreak});
    EXPECT_TRUE(b.in_subtest_menu());
}

// The older framework's forms: a break ends the endless cycles of the first pass and the run goes on; the later
// passes run 256 cycles without asking and end showing the error count.
TEST(LedDacPalette, OlderFormsRepeat256AfterTheFirstPass)
{
    DisplayRun b(testkit::test_machine(), display_model(board_code_form()));
    b.start_body();
    b.choose(10, true);
    b.start_run();
    b.keys({keys::kEnter});
    b.session->type("2");
    b.session->run_until_idle();
    b.session->press(keys::kEnter);
    b.session->advance(2 * machine::kSecond);
    ASSERT_EQ(b.video_mode(), 0x12) << "still cycling";
    b.session->press(keys::kCtrlBreak);
    b.session->run_until_idle();
    EXPECT_TRUE(b.shows("[ Caps/Num/Overlay LED test ]")) << "the second pass: " << b.session->screen().text();
    EXPECT_EQ(b.program->vars().byte(framework::vars::kCtrlBreakFlag), 0);
    b.session->press(keys::kEnter);
    const std::string count = "* Processor latch test error count = 00000 *";
    for (int i = 0; i < 600 && graphics_row(b.machine(), 24, 80, 16) != count; ++i)
        b.session->advance(20 * machine::kMillisecond);
    EXPECT_EQ(graphics_row(b.machine(), 24, 80, 16), count);
    EXPECT_EQ(graphics_row(b.machine(), 20, 80, 16), "[ Processor latch test ] =") << "no OK";
    EXPECT_EQ(machine::RecordView(b.machine().memory(), b.module_variables()).word(var::kLatchCount), 256);
    b.session->run_until_idle();
    EXPECT_TRUE(b.shows("[ Caps/Num/Overlay LED test ]")) << "the third pass, nothing asked";
    b.keys({keys::kCtrlBreak});
    EXPECT_TRUE(b.in_subtest_menu());
}

} // namespace
} // namespace groups::display
