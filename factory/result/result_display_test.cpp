// The result page of a line run on the factory bench: the verdict by the counts of the `LogHeader`, the line
// signal on the printer port, the end alarm until F1, the part-number line by the stored board, and LOG
// UTILITIES, whose Exit ends the resumable state.
#include <gtest/gtest.h>

#include "factory/factory_testing.h"

namespace factory {
namespace {

using namespace testing;

constexpr unsigned kLineCylinder = 39;
const std::string kBlock = "\xDB\xDB";

// The verdict's first letter from its top row: O (3Ch) or N (C3h) at column 10.
char verdict(FactoryBench& b)
{
    const std::string row = b.session->screen().line(8);
    if (row.substr(10, 8) == "  \xDB\xDB\xDB\xDB  ") return 'O';
    if (row.substr(10, 8) == "\xDB\xDB    \xDB\xDB") return 'N';
    return '?';
}

std::vector<std::uint8_t> line_signals(FactoryBench& b)
{
    std::vector<std::uint8_t> out;
    for (const machine::PortAccess& a : b.session->port_trace())
        if (a.write && a.port == 0x378) out.push_back(static_cast<std::uint8_t>(a.value));
    return out;
}

// F7 of the bench's lists to its end, then F1 for the alarm: the verdict page.
void run_to_verdict(FactoryBench& b)
{
    b.session->trace_ports(true);
    b.press_now(kF7, 30 * kMinute);
    ASSERT_TRUE(b.alarm_sounds());
    b.session->press(kF1);
    b.session->run_until_idle();
}

// PASS only with no error, at most two retries and at least one pass.
TEST(ResultDisplay, TheVerdictByTheCounts)
{
    const struct {
        const char* name;
        std::vector<std::uint8_t> list; // run twice
        char verdict;
    } cases[] = {
        {"no error", {kQuickItem}, 'O'},
        {"an error each pass", {kQuickItem, kFailingItem}, 'N'},
        {"two retries", {kRetryItem}, 'O'},
        {"four retries", {kRetryItem, kRetryItem}, 'N'},
    };
    for (const auto& c : cases) {
        Lists lists;
        lists.counted = c.list;
        FactoryBench b(test_form(), lists);
        b.start("2");
        run_to_verdict(b);
        EXPECT_EQ(b.video_mode(), 0x01) << c.name;
        EXPECT_EQ(verdict(b), c.verdict) << c.name << "\n" << b.text();
        EXPECT_EQ(line_signals(b), c.verdict == 'O' ? std::vector<std::uint8_t>{0x43} : std::vector<std::uint8_t>{})
            << c.name;
    }
}

// A run stopped in its first pass has no pass: NG even without an error.
TEST(ResultDisplay, NoPassIsNoGood)
{
    FactoryBench b;
    b.start("2");
    b.session->trace_ports(true);
    b.start_run(kF7);
    // The step in progress sees the break at its next report, a minute on.
    b.press_now(keys::kCtrlBreak, 2 * kMinute);
    ASSERT_TRUE(b.alarm_sounds());
    b.session->press(kF1);
    b.session->run_until_idle();
    EXPECT_EQ(verdict(b), 'N');
    EXPECT_TRUE(line_signals(b).empty());
}

// The white screen stays, beeping, until F1; other keys are swallowed. With "(PC-se)" 0 the verdict comes at once.
TEST(ResultDisplay, TheEndAlarmUntilF1)
{
    Lists lists;
    lists.counted = {kQuickItem};
    FactoryBench b(test_form(), lists);
    b.start("2");
    b.session->trace_ports(true);
    b.press_now(kF7, kMinute);
    ASSERT_TRUE(b.alarm_sounds());
    std::size_t beeps = 0;
    for (const machine::PortAccess& a : b.session->port_trace())
        if (a.write && a.port == 0x61 && (a.value & 0x03) == 0x03) ++beeps;
    EXPECT_GE(beeps, 40u) << "a beep every 16 ticks";
    for (const std::uint16_t key : {keys::kEnter, keys::kEsc, kF7, keys::kSpace}) {
        b.press_now(key, 5 * kSecond);
        EXPECT_TRUE(b.alarm_sounds());
    }
    b.session->press(kF1);
    b.session->run_until_idle();
    EXPECT_EQ(b.video_mode(), 0x01);
    EXPECT_EQ(verdict(b), 'O');

    lists.pc_se = 0;
    FactoryBench quiet(test_form(), lists);
    quiet.start("2");
    quiet.session->press(kF7);
    quiet.session->run_until_idle();
    EXPECT_EQ(quiet.video_mode(), 0x01);
    EXPECT_EQ(verdict(quiet), 'O');
}

// The part number and model name of the board the `LogHeader` names; a board the table does not hold names none.
TEST(ResultDisplay, ThePartNumberLineByTheStoredBoard)
{
    const struct {
        std::uint8_t board;
        const char* line;
    } cases[] = {
        {0, "[ TP10E01-A01 ] .....  TP1000M"},
        {1, "[ TP10E02-A01 ] .....  TP1000C"},
        {2, "[             ] ....."},
        {0xFF, "[             ] ....."},
    };
    for (const auto& c : cases) {
        Lists lists;
        lists.counted = {kQuickItem};
        FactoryBench b(test_form(), lists);
        b.start("2");
        b.log_header().set_byte(kBoardIndex, c.board);
        run_to_verdict(b);
        EXPECT_EQ(b.line(22), c.line) << int(c.board);
    }
}

// Enter opens the run's log; its Exit clears the stored run on the floppy, and the menu comes again. Before the
// Exit a restart resumes the finished run, which ends at once at its limit.
TEST(ResultDisplay, LogUtilitiesEndTheRun)
{
    Lists lists;
    lists.counted = {kQuickItem, kFailingItem};
    FactoryBench b(test_form(), lists);
    b.start("2");
    run_to_verdict(b);
    b.session->runner().power_cycle(kMinute);
    ASSERT_TRUE(b.alarm_sounds()) << "the resumed run is over at once";
    b.session->press(kF1);
    b.session->run_until_idle();
    b.keys({keys::kEnter});
    EXPECT_EQ(b.line(0), "    00002 ERRORS    PASS COUNT = 00002  [ Retry HDC=ON , T&D=00003 ]");
    EXPECT_EQ(b.line(3).substr(0, 9), "001 ROM02");
    EXPECT_EQ(b.floppy_log(kLineCylinder)[kFunction], 2);
    b.type("3");
    EXPECT_EQ(b.floppy_log(kLineCylinder)[kFunction], 0);
    EXPECT_EQ(b.line(0), "TP1000   Line test menu");
    b.session->runner().power_cycle(kMinute);
    EXPECT_EQ(b.line(0), "TP1000   Line test menu");
}

} // namespace
} // namespace factory
