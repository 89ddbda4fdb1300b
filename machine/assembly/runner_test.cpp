/*
 * Drives a Runner over bare machines and checks when the host gets its turn back, how far virtual
 * time has moved by then, and what a reset, a fault or a teardown does to the program. The lambda
 * given to each runner is the program and runs on the runner's own thread, while the test body
 * plays the host between its run calls. Since the two sides take turns, the host can queue words
 * and look at captured variables whenever a run call has returned.
 */
#include "machine/assembly/runner.h"

#include <gtest/gtest.h>

#include <atomic>
#include <deque>

#include "machine/core/signals.h"

namespace machine {
namespace {

// What the host hands the program in these tests. The machine's own host keys go to its keyboard, which these
// bare machines (no firmware) do not serve.
struct Inbox {
    // Filled by the host between runs and emptied by the program during one; the runner's
    // hand-over of the turn takes the place of a lock.
    std::deque<std::uint16_t> words;
    // Loops because idle() may come back with the queue still empty: under run_for each call
    // passes one step of granted time and returns.
    std::uint16_t read(Machine& m)
    {
        while (words.empty()) m.idle();
        const std::uint16_t k = words.front();
        words.pop_front();
        return k;
    }
};

TEST(Runner, ProgramAndHostTakeTurnsAtEachWaitForInput)
{
    // The machine and the captured variables come before the runner so that they outlive it: its
    // destructor may still wake the program thread, joins it and then detaches from the machine.
    Machine m{Profile{}};
    Inbox inbox;
    std::vector<std::uint16_t> got;
    Runner r(m, [&](Machine& mm) {
        for (;;) {
            const std::uint16_t k = inbox.read(mm);
            if (k == 0x011B) return 5;
            got.push_back(k);
        }
    });
    EXPECT_EQ(r.run_until_idle(), RunStop::Idle);
    EXPECT_TRUE(got.empty());
    inbox.words.push_back(0x1C0D);
    inbox.words.push_back(0x4800);
    EXPECT_EQ(r.run_until_idle(), RunStop::Idle);
    EXPECT_EQ(got, (std::vector<std::uint16_t>{0x1C0D, 0x4800}));
    inbox.words.push_back(0x011B);
    EXPECT_EQ(r.run_until_idle(), RunStop::Ended);
    EXPECT_TRUE(r.ended());
    EXPECT_EQ(r.exit_code(), 5);
    // Once ended, resume() returns at its first check, so no thread is woken and the exit code
    // stays.
    EXPECT_EQ(r.run_until_idle(), RunStop::Ended);
}

TEST(Runner, IdleTimeGrantedByTheHostPassesWithTimerEvents)
{
    Machine m{Profile{}};
    int fired = 0;
    Clock::TimerId id = 0;
    // The callback captures `id` by reference because add_timer only returns it afterwards. Arming
    // again from `due` keeps the firings on whole seconds.
    id = m.clock().add_timer([&](Nanos due) {
        ++fired;
        m.clock().arm(id, due + kSecond);
    });
    m.clock().arm(id, kSecond);
    Inbox inbox;
    Runner r(m, [&](Machine& mm) { return static_cast<int>(inbox.read(mm)); });
    EXPECT_EQ(r.run_until_idle(), RunStop::Idle);
    EXPECT_EQ(m.clock().now(), 0u) << "without a grant an idle program spends no time";
    EXPECT_EQ(r.run_for(10 * kSecond), RunStop::Idle);
    EXPECT_EQ(m.clock().now(), 10 * kSecond);
    // Firings fall at 1 s, 2 s and so on up to 10 s; the one exactly on the deadline counts.
    EXPECT_EQ(fired, 10);
}

TEST(Runner, BusyProgramStopsAtTheDeadlineAndGoesOn)
{
    Machine m{Profile{}};
    std::atomic<int> loops = 0;
    Runner r(m, [&](Machine& mm) {
        for (int i = 0; i < 1000; ++i) {
            mm.wait(150 * kMillisecond);
            ++loops;
        }
        return 0;
    });
    EXPECT_EQ(r.run_for(kSecond), RunStop::Deadline);
    EXPECT_EQ(m.clock().now(), kSecond);
    // Six waits end at 900 ms and the seventh would end at 1050 ms. It is resumed by the next run,
    // where thirteen waits make 1950 ms and the fourteenth is cut at 2000 ms.
    EXPECT_EQ(loops.load(), 6) << "the seventh wait is cut at the deadline";
    EXPECT_EQ(r.run_for(kSecond), RunStop::Deadline);
    EXPECT_EQ(loops.load(), 13);
    EXPECT_EQ(r.run_until_idle(), RunStop::Ended);
    EXPECT_EQ(loops.load(), 1000);
}

TEST(Runner, PacedTimedWaitsPassOnlyInTheTimeTheHostGrants)
{
    const auto program = [](Machine& mm) {
        mm.timed_wait(kSecond); // the program's own wait
        mm.wait(kSecond);       // a device's, which is busy work
        return 7;
    };
    Machine paced_machine{Profile{}};
    Runner paced(paced_machine, program);
    paced.set_paced(true);
    EXPECT_EQ(paced.run_until_idle(), RunStop::Idle) << "the host gets its turn as at a wait for a key";
    EXPECT_EQ(paced_machine.clock().now(), 0u);
    EXPECT_EQ(paced.run_for(300 * kMillisecond), RunStop::Idle);
    EXPECT_EQ(paced_machine.clock().now(), 300 * kMillisecond);
    // The timed wait has 700 ms left, so 100 ms of the grant go to the device's wait, which then
    // stops at 1100 ms as busy work.
    EXPECT_EQ(paced.run_for(800 * kMillisecond), RunStop::Deadline) << "the wait is over and the rest is busy";
    EXPECT_EQ(paced_machine.clock().now(), 1100 * kMillisecond);
    EXPECT_EQ(paced.run_until_idle(), RunStop::Ended);
    EXPECT_EQ(paced_machine.clock().now(), 2 * kSecond);

    Machine m{Profile{}};
    Runner unpaced(m, program);
    EXPECT_EQ(unpaced.run_until_idle(), RunStop::Ended);
    EXPECT_EQ(m.clock().now(), 2 * kSecond) << "the same virtual time, all at once";
    EXPECT_EQ(unpaced.exit_code(), paced.exit_code());
}

TEST(Runner, PowerCycleBootsAgainWithRamCleared)
{
    Machine m{Profile{}};
    int boots = 0;
    std::vector<std::uint8_t> seen;
    Runner r(m, [&](Machine& mm) {
        ++boots;
        seen.push_back(mm.memory().read8(0x7000));
        mm.memory().write8(0x7000, 0x99);
        // Both signals are caught in run_program(), which calls this same lambda again, so a
        // single run_until_idle covers all three boots.
        if (boots == 1) throw PowerCycle{};
        if (boots == 2) throw Restart{};
        return boots;
    });
    EXPECT_EQ(r.run_until_idle(), RunStop::Ended);
    EXPECT_EQ(r.exit_code(), 3);
    EXPECT_EQ(seen, (std::vector<std::uint8_t>{0x00, 0x00, 0x99})) << "a restart keeps RAM, a power cycle not";
}

TEST(Runner, HostPowerCycleUnwindsTheWaitingProgramAndBootsAgain)
{
    Machine m{Profile{}};
    int boots = 0;
    bool unwound = false;
    Runner r(m, [&](Machine& mm) {
        // Its destructor runs when PowerCycle is thrown out of idle(), which shows that the first
        // boot's stack was really unwound.
        struct Guard {
            bool& flag;
            ~Guard() { flag = true; }
        } g{unwound};
        ++boots;
        const std::uint8_t before = mm.memory().read8(0x7000);
        mm.memory().write8(0x7000, 0x99);
        if (boots == 1) mm.idle(); // the host cuts the power while the first boot waits here
        // The first boot never gets here; 99 would mean that the second one found the byte the
        // first had written.
        return before == 0x99 ? 99 : boots;
    });
    EXPECT_EQ(r.run_until_idle(), RunStop::Idle);
    EXPECT_EQ(r.power_cycle(), RunStop::Ended);
    EXPECT_TRUE(unwound);
    EXPECT_EQ(boots, 2);
    EXPECT_EQ(r.exit_code(), 2) << "the second boot found RAM cleared";
    EXPECT_EQ(r.power_cycle(), RunStop::Ended) << "an ended run stays ended";
}

TEST(Runner, CpuResetContinuesWhereTheResetHandlerSays)
{
    Machine m{Profile{}};
    const CodeAddress resume{0x1000, 0x0040};
    int resumed = 0;
    m.code().map(resume, "resume", [&](Registers&) { ++resumed; }, 1);
    // Boot throws each time it is called, so the run can only end through the address the reset
    // handler gives.
    Runner r(m, [](Machine&) -> int { throw CpuReset{}; });
    r.set_reset_handler([&](Machine&) { return std::optional<CodeAddress>(resume); });
    EXPECT_EQ(r.run_until_idle(), RunStop::Ended);
    EXPECT_EQ(resumed, 1);
}

// run_program() forgets the resume address before it runs the code there. If it were kept, the
// Restart would lead back to the same code and the second boot would never come.
TEST(Runner, ARestartInsideResumedCodeBootsAfresh)
{
    Machine m{Profile{}};
    const CodeAddress resume{0x1000, 0x0040};
    int boots = 0, resumed = 0;
    m.code().map(resume, "resume", [&](Registers&) {
        ++resumed;
        throw Restart{};
    }, 1);
    Runner r(m, [&](Machine&) -> int {
        if (++boots == 1) throw CpuReset{};
        return 9;
    });
    r.set_reset_handler([&](Machine&) { return std::optional<CodeAddress>(resume); });
    EXPECT_EQ(r.run_until_idle(), RunStop::Ended);
    EXPECT_EQ(resumed, 1);
    EXPECT_EQ(boots, 2);
    EXPECT_EQ(r.exit_code(), 9);
}

TEST(Runner, MachineFaultEndsTheRunWithItsMessage)
{
    Machine m{Profile{}};
    Runner r(m, [](Machine& mm) {
        Registers regs;
        // Nothing is mapped at this address, so the call throws a MachineFault; run_program()
        // keeps its text and turns it into exit code 3.
        mm.call({0xDEAD, 0xBEEF}, regs, "a test");
        return 0;
    });
    EXPECT_EQ(r.run_until_idle(), RunStop::Ended);
    EXPECT_EQ(r.exit_code(), 3);
    EXPECT_EQ(r.fault(), "no code at DEAD:BEEF (called from a test)");
}

TEST(Runner, HostCanLeaveAProgramThatStillWaits)
{
    Machine m{Profile{}};
    bool unwound = false;
    Inbox inbox;
    {
        // The inner block destroys the runner before the flag is checked. Its destructor gives the
        // program a last turn in which idle() throws Shutdown, and the join makes sure the
        // unwinding is complete.
        Runner r(m, [&](Machine& mm) {
            struct Guard {
                bool& flag;
                ~Guard() { flag = true; }
            } g{unwound};
            return static_cast<int>(inbox.read(mm));
        });
        EXPECT_EQ(r.run_until_idle(), RunStop::Idle);
    }
    EXPECT_TRUE(unwound) << "the program's stack was unwound when the runner went away";
}

} // namespace
} // namespace machine
