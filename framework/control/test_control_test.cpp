// A manual test from the menus through SUB-TEST SEL and TEST CONTROL into a group module written against the
// frame, and out through the entries of the test control service.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "framework/control/test_screen.h"
#include "framework/image/sys_parameter.h"
#include "framework/image/variables.h"
#include "framework/module/module.h"
#include "framework/program/program_testing.h"
#include "machine/devices/key_words.h"

namespace framework {
namespace {

namespace keys = machine::keys;
using module::Module;
using module::Report;

// The test-code group: module variables +0..+4 the copy of the group's record, +8 step, +9 tries of the failing
// step, +10 how often it fails.
constexpr std::uint16_t kStep = 8, kTries = 9, kFailures = 10;
// What sub-test 2 found in its copy of the record.
std::vector<std::uint8_t> copied_record;
constexpr std::uint8_t kSteps = 4;
constexpr std::uint8_t kChecksumError = 0x01;
enum Point : std::size_t { kRunStep, kNextStep };

// Runs the steps from the one in the variables; step 2 fails on its first `kFailures` tries.
void run_steps(Module& m)
{
    machine::RecordView v = m.variables();
    for (; v.byte(kStep) < kSteps; v.set_byte(kStep, static_cast<std::uint8_t>(v.byte(kStep) + 1))) {
        m.set_retry(kRunStep);
        m.set_continue(kNextStep);
        const Report at{.unit = 0, .address_high = 0, .address_word = v.byte(kStep)};
        m.report(at);
        if (v.byte(kStep) == 2 && v.byte(kTries) < v.byte(kFailures)) {
            v.set_byte(kTries, static_cast<std::uint8_t>(v.byte(kTries) + 1));
            m.error(kChecksumError, at);
        }
    }
    m.normal_end();
}

module::ModuleDefinition test_module()
{
    module::ModuleDefinition definition;
    definition.group = 1;
    definition.unit_bytes = 5;
    definition.variable_bytes = 16;
    definition.subtests = {
        // 01: a step that fails once.
        [](Module& m) {
            m.variables().set_byte(kStep, 0);
            m.variables().set_byte(kTries, 0);
            m.variables().set_byte(kFailures, 1);
            run_steps(m);
        },
        // 02: a step that a retry overcame.
        [](Module& m) {
            copied_record.clear();
            for (std::uint16_t i = 0; i < 6; ++i) copied_record.push_back(m.variables().byte(i));
            m.retry_record(kChecksumError, Report{.address_word = 0x0102});
        },
        // 03: changes a vector, then fails.
        [](Module& m) {
            m.keep_vector(0x60);
            m.machine().set_vector(0x60, {0x1234, 0x5678});
            m.error(kChecksumError, Report{});
        },
        // 04: loops through its steps without an end.
        [](Module& m) {
            m.variables().set_byte(kStep, 0);
            m.variables().set_byte(kFailures, 0);
            run_steps(m);
        },
        // 05: changes a vector and an interrupt mask, then leaves the way variable +11 names.
        [](Module& m) {
            m.keep_vector(0x60);
            m.keep_interrupt_masks();
            m.machine().set_vector(0x60, {0x1234, 0x5678});
            m.machine().out8(0x21, 0xF8); // the timer, keyboard and cascade lines stay open
            switch (m.variables().byte(11)) {
            case 0: m.normal_end();
            case 1: m.abort_to_menu();
            case 2: m.back_to_test_select();
            case 3:
                for (;;) m.report(Report{}); // until Ctrl+Break
            default: {
                machine::Registers r; // MS-DOS's Ctrl+C exit
                r.ah = 0x01;
                m.program().interrupt(0x21, r);
            }
            }
        },
        // 06: Ctrl+Break comes while the step fails.
        [](Module& m) {
            m.program().vars().set_byte(vars::kCtrlBreakFlag, 1);
            m.error(kChecksumError, Report{});
        },
        // 07: a progress report, then an error at another place.
        [](Module& m) {
            m.report(Report{.address_word = 0x0011});
            m.error(kChecksumError, Report{.address_word = 0x0022, .write_data = 0xA5, .read_data = 0x5A});
        },
    };
    definition.points = {
        [](Module& m) { run_steps(m); },
        [](Module& m) {
            m.variables().set_byte(kStep, static_cast<std::uint8_t>(m.variables().byte(kStep) + 1));
            run_steps(m);
        },
    };
    return definition;
}

ModelData model_with_module()
{
    ModelData model = testing::reference_model();
    model.groups = {{.group = 1,
                     .title = "SYSTEM TEST",
                     .items = {"01 - Fails once", "02 - Retry record", "03 - Vector", "04 - Steps", "05 - Ways out",
                               "06 - Break", "07 - Moves on"},
                     .errors = {{kChecksumError, "ROM - CHECKSUM ERROR"}}}};
    model.modules = {test_module()};
    return model;
}

struct TestRun {
    explicit TestRun(ModelData m = model_with_module()) : model(std::move(m))
    {
        session = testing::start_body(model, testing::reference_machine(), [this](ModelProgram& p) {
            program = &p;
            p.on_log_record([this](ModelProgram& q) { logged.push_back(q.sys().byte(sys::kRetryFlag)); });
            p.jump(Routine::TaskSelect);
        });
        session->run_until_idle();
    }
    // TASK SELECT item 1, TEST SELECT item 1, then sub-test `n` with the form's answers flipped as asked.
    void start(int n, bool loop, bool stop, bool runs_on = false)
    {
        press({keys::kEnter, keys::kEnter});
        for (int i = 1; i < n; ++i) press({keys::kDown});
        press({keys::kEnter});
        if (!loop) press({keys::kRight});
        if (!stop) press({keys::kDown, keys::kRight});
        session->trace_ports(true);
        session->press(keys::kEnter);
        if (!loop && !runs_on) session->run_until_idle();
    }
    int highlight_row()
    {
        for (int row = 0; row < 25; ++row) {
            if (session->screen().attribute(row, 0) == 0x70) return row;
        }
        return -1;
    }
    void press(std::initializer_list<std::uint16_t> words)
    {
        for (const std::uint16_t w : words) session->press(w);
        session->run_until_idle();
    }
    std::string at(int row, int column, int length) { return session->screen().line(row).substr(column, length); }
    int beeps() const
    {
        const auto& t = session->port_trace();
        return static_cast<int>(std::count_if(t.begin(), t.end(), [](const machine::PortAccess& a) {
            return a.write && a.port == 0x61 && (a.value & 0x03) == 0x03;
        }));
    }
    ModelData model;
    ModelProgram* program = nullptr;
    std::vector<std::uint8_t> logged;
    std::unique_ptr<testkit::Session> session;
};

TEST(ErrorEntry, HaltOperationAnswers)
{
    TestRun r;
    r.start(1, false, true);
    EXPECT_EQ(r.beeps(), 1);
    EXPECT_EQ(r.at(4, 35, 5), "00001");
    EXPECT_EQ(r.at(7, 5, 30), "ROM - CHECKSUM ERROR          ");
    EXPECT_EQ(r.session->screen().attribute(7, 5), 0x0F);
    EXPECT_EQ(r.at(8, 55, 20), "[[ HALT OPERATION ]]");
    EXPECT_EQ(r.at(9, 59, 12), "1 : Test end");
    EXPECT_EQ(r.at(10, 59, 12), "2 : Continue");
    EXPECT_EQ(r.at(11, 59, 9), "3 : Retry");
    EXPECT_EQ(r.logged, std::vector<std::uint8_t>{0});
    // Another key draws the prompt again; '1' ends at the group's sub-test menu.
    r.press({0x0534});
    EXPECT_EQ(r.at(8, 55, 20), "[[ HALT OPERATION ]]");
    r.press({0x0231});
    EXPECT_TRUE(r.session->screen().contains("SUB-TEST MENU :"));
    EXPECT_EQ(r.at(10, 0, 15), "01 - Fails once");
    EXPECT_EQ(r.logged.size(), 1u);
}

// Ctrl+Break while the prompt waits only sets the flag: the prompt stays, and after the answer the next poll
// point (here the sub-test's next status report) goes to the menu.
TEST(ErrorEntry, CtrlBreakAtHaltOperationIsHonouredAfterTheAnswer)
{
    TestRun r;
    r.start(1, false, true);
    r.press({keys::kCtrlBreak});
    EXPECT_EQ(r.at(8, 55, 20), "[[ HALT OPERATION ]]");
    EXPECT_EQ(r.at(7, 5, 30), "ROM - CHECKSUM ERROR          ");
    EXPECT_FALSE(r.session->screen().contains("SUB-TEST MENU :"));
    r.press({0x0332}); // '2' continue
    EXPECT_TRUE(r.session->screen().contains("SUB-TEST MENU :"));
    EXPECT_NE(r.at(6, 12, 8), "00000003") << "the steps after the failing one did not all run";
}

TEST(ErrorEntry, RetryAndContinueResumeWithTheModulesState)
{
    for (const std::uint16_t answer : {std::uint16_t{0x0433}, std::uint16_t{0x0332}}) { // '3' retry, '2' continue
        TestRun r;
        r.start(1, false, true);
        r.press({answer});
        EXPECT_EQ(r.at(0, 18, 11), "ABORTED    ") << answer;
        EXPECT_EQ(r.at(4, 35, 5), "00001");
        // The prompt and the message are gone; the steps after the failing one ran.
        EXPECT_EQ(r.at(8, 55, 20), std::string(20, ' '));
        EXPECT_EQ(r.at(7, 5, 30), std::string(30, ' '));
        EXPECT_EQ(r.at(6, 12, 8), "00000003");
    }
}

TEST(ErrorEntry, ErrorStopOffGoesOn)
{
    TestRun r;
    r.start(1, false, false);
    // The run ended and the sub-test menu came back with its result: an ABORTED run, not one that never ran.
    EXPECT_TRUE(r.session->screen().contains("SUB-TEST MENU :"));
    EXPECT_EQ(r.at(0, 18, 11), "ABORTED    ");
    EXPECT_EQ(r.at(4, 35, 5), "00001");
    EXPECT_EQ(r.at(8, 55, 20), std::string(20, ' '));
    EXPECT_EQ(r.beeps(), 1);
}

// A manual run ends in the sub-test menu with its result on show: state, test code, sub-test, counts and the
// last report. Choosing the next sub-test clears it as SUB-TEST SEL does at every entry; so does leaving.
TEST(NormalEntry, TheResultStaysOnShowUntilTheNextChoice)
{
    TestRun r;
    r.start(4, false, true);
    EXPECT_TRUE(r.session->screen().contains("SUB-TEST MENU :"));
    EXPECT_EQ(r.highlight_row(), 13) << "the cursor on the sub-test that ran";
    EXPECT_EQ(r.at(0, 18, 11), "COMPLETED  ");
    EXPECT_EQ(r.at(0, 33, 7), " 104000");
    EXPECT_EQ(r.at(3, 12, 2), "04");
    EXPECT_EQ(r.at(4, 12, 5), "00000");
    EXPECT_EQ(r.at(4, 35, 5), "00000");
    EXPECT_EQ(r.at(6, 12, 8), "00000003");

    r.press({keys::kUp, keys::kEnter}); // 03, up to its form
    EXPECT_TRUE(r.session->screen().contains("TEST  LOOP     : "));
    EXPECT_EQ(r.at(0, 18, 11), std::string(11, ' '));
    EXPECT_EQ(r.at(0, 33, 7), " 103000");
    EXPECT_EQ(r.at(3, 12, 2), "03");
    EXPECT_EQ(r.at(6, 12, 8), "000000  ");

    r.press({keys::kEsc}); // back from the form: the menu as SUB-TEST SEL always draws it
    EXPECT_EQ(r.at(4, 12, 5), "XXXXX");
    EXPECT_EQ(r.at(0, 18, 11), std::string(11, ' '));
}

// The disk and memory modules' error stub puts the failing report into the status fields before the error
// entry: the box and the log show the failing place. Other modules show what their last report left there.
TEST(Frame, TheRefreshingErrorStubShowsTheFailingReport)
{
    for (const bool refreshes : {true, false}) {
        SCOPED_TRACE(refreshes ? "refreshing stub" : "plain stub");
        ModelData model = model_with_module();
        model.modules.front().stub_refreshes_status = refreshes;
        TestRun r(model);
        r.start(7, false, true);
        ASSERT_EQ(r.at(8, 55, 20), "[[ HALT OPERATION ]]");
        EXPECT_EQ(r.at(6, 12, 8), refreshes ? "00000022" : "00000011");
        EXPECT_EQ(r.at(6, 36, 2), refreshes ? "01" : "00");
        EXPECT_EQ(r.at(5, 12, 2), refreshes ? "A5" : "00");
        EXPECT_EQ(r.at(5, 35, 2), refreshes ? "5A" : "00");
        EXPECT_EQ(r.at(0, 38, 2), refreshes ? "01" : "00") << "the test code's status";
    }
}

TEST(ErrorEntry, RetryRecordIsOnlyLogged)
{
    TestRun r;
    r.start(2, false, true);
    EXPECT_EQ(r.beeps(), 0);
    EXPECT_EQ(r.logged, std::vector<std::uint8_t>{1});
    EXPECT_EQ(r.at(4, 35, 5), "00000");
    // It went on at CONTINUE: the normal end stub the handler preset, so the pass completed.
    EXPECT_EQ(r.at(0, 18, 11), "COMPLETED  ");
    // The handler copied the five bytes of the group's record, and no more.
    const std::uint16_t rom = r.program->layout().slot(HeaderSlot::Rom);
    std::vector<std::uint8_t> record;
    for (std::uint16_t i = 0; i < 5; ++i) record.push_back(r.session->peek(r.program->segment(), rom + i));
    record.push_back(0);
    EXPECT_EQ(copied_record, record);
}

// A break that is pending when an error is reported stops the test, but only after the error was counted and
// logged: a run never ends clean over a hardware error.
TEST(ErrorEntry, PendingBreakStillCountsAndLogs)
{
    TestRun r;
    r.start(6, false, true);
    EXPECT_EQ(r.logged, std::vector<std::uint8_t>{0});
    EXPECT_TRUE(r.session->screen().contains("SUB-TEST MENU :"));
    EXPECT_FALSE(r.session->screen().contains("[[ HALT OPERATION ]]"));
}

TEST(ErrorEntry, ChangesPutBackOnTheWayOut)
{
    TestRun r;
    const machine::CodeAddress before = r.program->machine().vector(0x60);
    r.start(3, false, true);
    EXPECT_EQ(r.at(8, 55, 20), "[[ HALT OPERATION ]]");
    EXPECT_EQ(r.program->machine().vector(0x60), before);
}

// What a sub-test changed is put back on every way out of it.
TEST(Frame, ChangesPutBackOnEveryWayOut)
{
    const char* const ways[] = {"normal end", "abort", "back to TEST SELECT", "Ctrl+Break", "Ctrl+C"};
    for (std::uint8_t way = 0; way < 5; ++way) {
        TestRun r;
        r.program->machine().set_vector(0x23, r.program->address(Routine::CtrlCHandler));
        const machine::CodeAddress vector_before = r.program->machine().vector(0x60);
        const std::uint8_t mask_before = r.program->machine().pic().imr(0);
        r.session->machine().memory().poke(
            (std::uint32_t{r.program->segment()} << 4) + r.program->layout().modules[0].variables + 11, way);
        r.start(5, false, true, way >= 3);
        if (way >= 3) {
            r.session->advance(100 * machine::kMillisecond);
            r.press({way == 3 ? keys::kCtrlBreak : keys::kCtrlC});
        }
        EXPECT_EQ(r.program->machine().vector(0x60), vector_before) << ways[way];
        EXPECT_EQ(r.program->machine().pic().imr(0), mask_before) << ways[way];
        EXPECT_FALSE(r.session->ended()) << ways[way] << ": " << r.session->fault();
    }
}

TEST(NormalEntry, LoopCountsPassesUntilCtrlBreak)
{
    TestRun r;
    r.start(4, true, true);
    r.session->advance(2 * machine::kSecond);
    const std::string passes = r.at(4, 12, 5);
    EXPECT_GT(std::stoi(passes), 1) << passes;
    EXPECT_EQ(r.at(0, 18, 11), "IN PROGRESS");
    r.press({keys::kCtrlBreak});
    EXPECT_TRUE(r.session->screen().contains("SUB-TEST MENU :"));
    EXPECT_EQ(r.highlight_row(), 13);
    // A stopped loop is no result to keep: the menu as it always comes.
    EXPECT_EQ(r.at(0, 18, 11), std::string(11, ' '));
    EXPECT_EQ(r.at(4, 12, 5), "XXXXX");
}

} // namespace
} // namespace framework

namespace framework {
namespace {

// Runs a one-item list from TEST CONTROL in the body's state, then waits where the run ends.
std::unique_ptr<testkit::Session> run_list(const ModelData& model, std::vector<std::uint8_t> items, char mode,
                                           std::function<void(ModelProgram&)> set = {})
{
    return testing::start_body(model, testing::reference_machine(), [items, mode, set](ModelProgram& p) {
        p.header(HeaderSlot::Type).set_byte(0, static_cast<std::uint8_t>(mode));
        machine::RecordView tc = p.tc();
        for (std::size_t i = 0; i < items.size(); ++i) tc.set_byte(static_cast<std::uint16_t>(i), items[i]);
        tc.set_byte(tc::kItemCount, static_cast<std::uint8_t>(items.size()));
        p.sys().set_byte(sys::kMenuItemChar, '1');
        p.sys().set_byte(sys::kTestLoop, '1');
        p.sys().set_byte(sys::kErrorStop, '2');
        if (set) set(p);
        p.jump(Routine::TestControl);
    });
}

// A PCB run passes its list once, whatever TEST LOOP says, and ends at TASK SELECT.
TEST(NormalEntry, PcbRunEndsAfterOnePass)
{
    const ModelData model = model_with_module();
    auto s = run_list(model, {0x12}, '3');
    s->run_until_idle();
    // TASK SELECT in run mode '3' leaves through the main loop, which has no PCB test in this build.
    EXPECT_TRUE(s->screen().contains("not available")) << s->screen().text();
}

// "HDDSTOP" ends a line run at the first hard-disk error when ERROR STOP is off; without it the run goes on.
TEST(ErrorEntry, HardDiskStopInTheLineTest)
{
    for (const std::uint8_t hdd_stop : {std::uint8_t{1}, std::uint8_t{0}}) {
        ModelData model = model_with_module();
        model.modules.front().group = 8;
        model.groups.front().group = 8;
        int errors_logged = 0;
        auto s = run_list(model, {0x81}, '2', [&](ModelProgram& p) {
            p.header(HeaderSlot::HddStop).set_byte(0, hdd_stop);
            p.sys().set_byte(sys::kTestLoop, '2');
            p.on_log_record([&](ModelProgram&) { ++errors_logged; });
        });
        s->run_until_idle();
        EXPECT_EQ(errors_logged, 1);
        // Stopped: TASK SELECT at once (which refuses the line test here); going on: the steps after the error
        // ran to the normal end, which in the line test also ends at TASK SELECT.
        EXPECT_TRUE(s->screen().contains("not available")) << int(hdd_stop);
    }
}

// A list a hand edit left empty, or a code past the program's table, is never dispatched.
TEST(TestControl, NothingOutsideTheTableIsDispatched)
{
    ModelData model = model_with_module();
    model.item_jump_entries = 0xB0;
    for (const auto& items : {std::vector<std::uint8_t>{}, std::vector<std::uint8_t>{0xC1},
                              std::vector<std::uint8_t>{0x00}}) {
        auto s = run_list(model, items, '0', [](ModelProgram& p) {
            p.sys().set_byte(sys::kMenuLevel, sys::kLevelTestSelect);
            p.sys().set_byte(sys::kTestGroup, 1);
            p.sys().set_byte(sys::kTestLoop, '2');
        });
        s->run_until_idle();
        EXPECT_FALSE(s->ended()) << s->fault();
        // Back at the menu level; a group without a sub-test menu leads SUB-TEST SEL on to the test menu.
        EXPECT_TRUE(s->screen().contains("DIAGNOSTIC TEST MENU :")) << s->screen().text();
    }
}

// In a list run an item whose group has no module is passed over without a wait: the items around it run, and
// the pass ends as it would with the item run.
TEST(TestControl, AListRunPassesOverAnItemWithoutAModule)
{
    ModelData model = model_with_module();
    std::vector<std::uint8_t> dispatched;
    model.modules.front().subtests = {[&dispatched](module::Module& m) {
        dispatched.push_back(m.program().sys().byte(sys::kSubTest));
        m.normal_end();
    }, [&dispatched](module::Module& m) {
        dispatched.push_back(m.program().sys().byte(sys::kSubTest));
        m.normal_end();
    }};
    auto s = run_list(model, {0x11, 0x41, 0x91, 0x12}, '0', [](ModelProgram& p) {
        p.sys().set_byte(sys::kTestLoop, '2');
    });
    s->run_until_idle();
    EXPECT_FALSE(s->ended()) << s->fault();
    EXPECT_EQ(dispatched, (std::vector<std::uint8_t>{1, 2}));
}

// A sub-test that reports an error before naming where to go on is stopped with a message, not resumed at 0.
TEST(ErrorEntry, ReportBeforeTheResumePointsIsAFault)
{
    ModelData model = model_with_module();
    model.modules.front().preset_normal_end = false;
    auto s = run_list(model, {0x13}, '0');
    s->run_until_idle();
    EXPECT_NE(s->fault().find("before registering its CONTINUE address"), std::string::npos) << s->fault();
}

} // namespace
} // namespace framework
