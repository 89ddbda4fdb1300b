// The test control service for the program's own tests: a group routine of the program reports through INT 50H
// from the program's code segment, and the entries never come back to it but go on at its CONTINUE or RETRY
// address, at the next pass or at the run's end.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "machine/devices/key_words.h"
#include "machine/dos/dos_testing.h"
#include "models/TOSVREK/tosvrek.h"
#include "olderframework/control/test_loop.h"
#include "olderframework/image/test_record.h"
#include "olderframework/program/old_program.h"
#include "testkit/session.h"

namespace olderframework::control {
namespace {

namespace keys = machine::keys;

constexpr std::uint16_t kRoutine = 0x0400, kContinue = 0x0404, kRetry = 0x0408;

// A program with TOSVREK's data whose group 1 is `routine` (at kRoutine), its CONTINUE and RETRY addresses
// `on_continue` and `on_retry`; the body sets the run and runs the test loop once.
struct OwnGroup {
    std::vector<std::string> seen;
    std::function<void(OldProgram&)> routine, on_continue, on_retry;
    std::function<void(OldProgram&)> before_run;

    std::unique_ptr<testkit::Session> start()
    {
        machine::ProgramInfo info = machine::dos::testing::program(
            "OWNTEST", [this](machine::Machine& m, machine::Registers& entry) {
                OldProgram program(m, models::tosvrek::model(), entry);
                program.run_body([this](OldProgram& p) {
                    p.map_at(kRoutine, "group 1", [this, &p](machine::Registers&) { routine(p); });
                    p.map_at(kContinue, "continue", [this, &p](machine::Registers&) { on_continue(p); });
                    p.map_at(kRetry, "retry", [this, &p](machine::Registers&) { on_retry(p); });
                    p.code(code::kGroupHandlers).set_word(2, kRoutine);
                    p.vars().set_byte(vars::kRunList, 0x11);
                    p.vars().set_byte(vars::kItemCount, 1);
                    p.record().set_word(record::kPassCount, 0);
                    p.record().set_word(record::kPassLimit, 2);
                    if (before_run) before_run(p);
                    run_test_loop(p);
                    seen.push_back("run ended");
                    machine::Registers r = p.regs();
                    r.ah = 0x00; // a key: the test looks at the screen here
                    p.interrupt(0x16, r);
                });
            });
        info.image_paragraphs = OldProgram::kImageParagraphs;
        return std::make_unique<testkit::Session>(models::tosvrek::default_machine(),
                                                  machine::dos::testing::registry({info}), "OWNTEST");
    }
};

// An own test's report: the record is the TestRecord itself.
void report(OldProgram& p, std::uint8_t ah)
{
    machine::Registers r = p.regs();
    r.ah = ah;
    r.si = data::kTestRecord;
    p.interrupt(0x50, r);
}

void fail_once(OldProgram& p, char stop)
{
    machine::RecordView rec = p.record();
    rec.set_word(record::kContinue, kContinue);
    rec.set_word(record::kRetry, kRetry);
    rec.set_byte(record::kErrorStop, static_cast<std::uint8_t>(stop));
    rec.set_byte(record::kStatus, 0x01);
    report(p, 0x00);
}

TEST(OwnTests, TheEntriesGoOnAtTheAnswersAddressNeverBackToTheTest)
{
    struct Case {
        const char* name;
        char stop;
        std::uint16_t answer; // HALT OPERATION's item: 0 Continue, 5000h Retry, 4800h Test end
        std::vector<std::string> seen;
    };
    const Case cases[] = {
        {"error stop off: CONTINUE", '2', 0, {"test", "continue", "test", "run ended"}},
        {"2. Continue", '1', 0, {"test", "continue", "test", "run ended"}},
        {"3. Retry", '1', 0x5000, {"test", "retry", "test", "run ended"}},
        {"1. Test end", '1', 0x4800, {"test", "run ended"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OwnGroup g;
        int tests = 0;
        g.routine = [&](OldProgram& p) {
            g.seen.push_back("test");
            // The second pass ends normally: two passes are the limit.
            if (++tests == 2) report(p, 0x01);
            fail_once(p, c.stop);
            g.seen.push_back("came back"); // never
        };
        g.on_continue = [&](OldProgram& p) {
            g.seen.push_back("continue");
            report(p, 0x01);
        };
        g.on_retry = [&](OldProgram& p) {
            g.seen.push_back("retry");
            report(p, 0x01);
        };
        auto s = g.start();
        s->run_until_idle();
        if (c.stop == '1') {
            bool halt = false;
            for (int row = 0; row < 25; ++row) halt = halt || s->screen().line(row).find(" [ HALT OPERATION ] ") != std::string::npos;
            ASSERT_TRUE(halt) << ::testing::PrintToString(g.seen) << s->fault() << s->screen().line(0);
            if (c.answer == 0x5000) {
                s->press(keys::kDown);
                s->press(keys::kDown);
            } else if (c.answer == 0x4800) {
                // Test end is the item the window opens on.
            } else {
                s->press(keys::kDown);
            }
            s->press(keys::kEnter);
            s->run_until_idle();
        }
        EXPECT_EQ(g.seen, c.seen);
        EXPECT_EQ(s->fault(), "");
    }
}

TEST(OwnTests, CtrlBreakEndsTheRunAtTheNextStatusUnlessTheBreakLockHolds)
{
    for (const bool locked : {false, true}) {
        SCOPED_TRACE(locked ? "locked" : "not locked");
        OwnGroup g;
        g.routine = [&](OldProgram& p) {
            g.seen.push_back("test");
            p.vars().set_byte(vars::kBreakFlag, 1);
            machine::Registers lock = p.regs();
            lock.ah = 0x0C;
            lock.al = locked ? 1 : 0;
            p.interrupt(0x51, lock);
            report(p, 0x02); // the status display
            g.seen.push_back("status shown");
            p.record().set_word(record::kPassLimit, 1);
            report(p, 0x01);
        };
        auto s = g.start();
        s->run_until_idle();
        const std::vector<std::string> expected =
            locked ? std::vector<std::string>{"test", "status shown", "run ended"}
                   : std::vector<std::string>{"test", "run ended"};
        EXPECT_EQ(g.seen, expected);
    }
}

} // namespace
} // namespace olderframework::control
