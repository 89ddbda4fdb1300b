// The named forms of the ASYNC TEST on a test program made with each: what each sub-test number runs there, on
// a machine fitted for it.
#include <gtest/gtest.h>

#include "groups/async/async_testing.h"
#include "groups/async/serial_steps.h"

namespace groups::async {
namespace {

using namespace testing;

// Every case gets a fresh bench and program, so no variables or log entries carry over. The steps
// of `AsyncRun::run` are written out because that helper hides whether the channel question came,
// which is part of what is checked.
TEST(AsyncForms, WhatEachNumberRuns)
{
    // Nothing on COM1 and the plug on COM2 tell the two channel forms apart: 01 must time out on
    // DTR and 02 must complete. With plugs on both, swapped channels would pass unnoticed.
    const machine::Profile plug_on_2 = serial_machine(Attached::Nothing, Attached::WrapPlug);
    const struct {
        const char* what;
        AsyncForm form;
        int sub_test;
        machine::Profile profile;
        bool asks_channel;
        std::uint8_t code; // 0: completed
    } cases[] = {
        {"no board test: 04 is the interrupt test", no_board_form(), 4, serial_machine(Attached::Nothing), false, 0},
        {"no board test: 01 the wrap test", no_board_form(), 1, serial_machine(Attached::WrapPlug), true, 0},
        {"empty items end at once", empty_items_form(), 2, serial_machine(Attached::Nothing), false, 0},
        {"empty item 05", empty_items_form(), 5, serial_machine(Attached::Nothing), false, 0},
        {"the interrupt test at 06", empty_items_form(), 6, serial_machine(Attached::Nothing), false, 0},
        {"the interrupt test at 08", modem_on_line_form(), 8, serial_machine(Attached::Nothing), false, 0},
        {"the channel forms: 01 is channel 1", channel_wrap_form(), 1, plug_on_2, false, kDtrTimeOut},
        {"the channel forms: 02 is channel 2", channel_wrap_form(), 2, plug_on_2, false, 0},
        {"the dock's one wrap test", dock_wrap_form(), 1, serial_machine(Attached::WrapPlug), true, 0},
        {"the dock's wrap test without the plug", dock_wrap_form(), 1, serial_machine(Attached::Nothing), true,
         kDtrTimeOut},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AsyncRun r(c.profile, async_model(c.form));
        bool asked = false;
        r.choose(kAsyncGroup, c.sub_test);
        r.session->press(keys::kEnter);
        r.session->run_until_idle();
        if (r.prompt_line().find("Select the channel number") != std::string::npos) {
            asked = true;
            // Enter alone takes channel 1, the connector that the asking cases fit or leave empty.
            r.answer("");
        }
        EXPECT_EQ(asked, c.asks_channel);
        if (c.code == 0) {
            EXPECT_EQ(r.run_state(), "COMPLETED  ");
            EXPECT_TRUE(r.logged().empty());
        } else {
            // An assertion, not an expectation, because the next line indexes entry 0 and an empty
            // log would be read out of bounds. Failing here also leaves the remaining cases unrun.
            ASSERT_EQ(r.logged().size(), 1u);
            EXPECT_EQ(r.logged()[0].status, c.code);
        }
    }
}

} // namespace
} // namespace groups::async
