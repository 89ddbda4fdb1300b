// The ASYNC TEST's interrupt test from the menus: each channel must raise its transmitter interrupt on the line
// its BIOS base has on this board, a real UART does that with nothing fitted, and whatever way the test ends,
// the vectors, the interrupt mask and the UARTs are as it found them.
#include <gtest/gtest.h>

#include <array>

#include "framework/image/variables.h"
#include "groups/async/async_testing.h"

namespace groups::async {
namespace {

using namespace testing;

constexpr int kInterruptTest = 5;

struct Kept {
    std::array<machine::CodeAddress, 3> vectors;
    std::uint8_t imr;
    friend bool operator==(const Kept&, const Kept&) = default;
};

Kept state_of(AsyncRun& r)
{
    machine::Machine& m = r.machine();
    return {{m.vector(0x0B), m.vector(0x0C), m.vector(0x0D)}, m.pic().imr(machine::Pic::kMaster)};
}

// The result lines (rows 12-14) as they stand when the run reaches `ah` of INT 50H (01h: its normal end).
struct ResultLines {
    ResultLines(AsyncRun& r, std::uint8_t ah = 0x01)
    {
        r.intercept(0x50, [&r, ah, this](machine::Registers& regs, const testkit::GroupBench::PassOn& pass_on) {
            if (regs.ah == ah && rows.empty())
                for (int row = 12; row < 15; ++row) rows.push_back(r.at(row, 0, 21));
            pass_on(regs);
        });
    }
    std::vector<std::string> rows;
};

TEST(AsyncInterrupt, EachChannelOnItsOwnLineWithNothingFitted)
{
    const struct {
        const char* what;
        machine::Profile profile;
        std::vector<std::string> rows;
    } cases[] = {
        {"one channel", serial_machine(Attached::Nothing), {"Channel#1 = OK (IRQ4)", std::string(21, ' '), std::string(21, ' ')}},
        {"two channels", serial_machine(Attached::Nothing, Attached::Nothing, true),
         {"Channel#1 = OK (IRQ4)", "Channel#2 = OK (IRQ3)", std::string(21, ' ')}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AsyncRun r(c.profile);
        const Kept before = state_of(r);
        ResultLines lines(r);
        r.run(kInterruptTest);
        EXPECT_EQ(r.run_state(), "COMPLETED  ");
        EXPECT_TRUE(r.logged().empty());
        EXPECT_EQ(lines.rows, c.rows);
        EXPECT_EQ(state_of(r), before);
    }
}

TEST(AsyncInterrupt, PortOnTheWrongLineFailsAndEverythingIsPutBack)
{
    AsyncRun r(serial_machine(Attached::Nothing, Attached::Nothing, false,
                              {machine::SerialWrongIrqFault{.port = 0, .irq = 3}}));
    const Kept before = state_of(r);
    r.run(kInterruptTest);
    ASSERT_EQ(r.logged().size(), 1u);
    EXPECT_EQ(r.logged()[0], (Logged{5, 0xFF, 0, 0x38, 0x08})) << "the interrupt came on IRQ 3, not on its own";
    EXPECT_EQ(r.message(), "DATA COMPARE ERROR            ");
    EXPECT_EQ(r.at(12, 0, 21), "Channel#1 = NG (IRQ4)");
    EXPECT_TRUE(r.halted());
    EXPECT_EQ(state_of(r), before) << "put back before HALT OPERATION";
    EXPECT_EQ(r.machine().in8(0x3F9), 0x00);
}

TEST(AsyncInterrupt, SysReqAbandonsTheTestAndNeverPassesTheChannel)
{
    AsyncRun r(serial_machine(Attached::Nothing, Attached::Nothing, false,
                              {machine::SerialWrongIrqFault{.port = 0, .irq = 3}}));
    const Kept before = state_of(r);
    ResultLines at_abort(r, 0x04);
    r.choose(kAsyncGroup, kInterruptTest);
    r.session->press(keys::kEnter);
    ASSERT_TRUE(r.advance_until("[ Channel#1 ]", machine::kMillisecond, machine::kSecond));
    r.session->press(keys::kSysReq);
    r.session->run_until_idle();
    ASSERT_FALSE(at_abort.rows.empty()) << "the test left through the abort";
    EXPECT_EQ(at_abort.rows[0], "Channel#1 = ON (IRQ4)");
    EXPECT_TRUE(r.logged().empty());
    EXPECT_TRUE(r.in_subtest_menu());
    EXPECT_EQ(state_of(r), before);
    EXPECT_EQ(r.program->vars().byte(framework::vars::kSysReqFlag), 0);
}

TEST(AsyncInterrupt, PortLineAndMaskFollowTheBaseTheBiosNames)
{
    // The BIOS names COM2 first: channel 1 is the UART at 2F8h on IRQ 3, channel 2 the one at 3F8h on IRQ 4.
    AsyncRun swapped(serial_machine(Attached::Nothing, Attached::Nothing, true));
    swapped.machine().memory().write16(0x400, 0x2F8);
    swapped.machine().memory().write16(0x402, 0x3F8);
    ResultLines lines(swapped);
    swapped.run(kInterruptTest);
    EXPECT_TRUE(swapped.logged().empty());
    EXPECT_EQ(lines.rows[0], "Channel#1 = OK (IRQ3)");
    EXPECT_EQ(lines.rows[1], "Channel#2 = OK (IRQ4)");

    // A base this board has no line for cannot pass.
    AsyncRun stray(serial_machine(Attached::Nothing));
    stray.machine().memory().write16(0x400, 0x3E0);
    stray.run(kInterruptTest);
    ASSERT_EQ(stray.logged().size(), 1u);
    EXPECT_EQ(stray.logged()[0], (Logged{5, 0xFF, 0, 0x38, 0x00}));
    EXPECT_EQ(stray.at(12, 0, 21), "Channel#1 = NG (IRQ )");
}

} // namespace
} // namespace groups::async
