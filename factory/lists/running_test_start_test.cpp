// The running test of main-menu item 6 on the factory bench: the wrap items the operator keeps, the list that may
// not grow past 24 items, the work-disk warning, the run that repeats until it is stopped, an empty list refused,
// and the floppy item chosen in the form that asks for it.
#include <gtest/gtest.h>

#include "factory/factory_testing.h"

namespace factory {
namespace {

using namespace testing;
namespace tc = framework::tc;

constexpr std::uint8_t kPrinterWrap = 0x63, kSerialWrap = 0x71;

// TASK SELECT item 6.
void choose_running_test(FactoryBench& b)
{
    b.keys({keys::kDown, keys::kDown, keys::kDown, keys::kDown, keys::kDown, keys::kEnter});
}

void answer(FactoryBench& b, const std::string& typed)
{
    b.type(typed);
    b.keys({keys::kEnter});
}

std::vector<std::uint8_t> run_list(FactoryBench& b)
{
    const machine::RecordView t = b.program->tc();
    std::vector<std::uint8_t> items;
    for (std::uint16_t i = 0; i < t.byte(tc::kItemCount); ++i) items.push_back(t.byte(i));
    return items;
}

machine::RecordView item_counts(FactoryBench& b) { return b.program->header(framework::HeaderSlot::ItemCnt); }

TEST(RunningTest, TheAnswersChooseTheWrapItems)
{
    const struct {
        const char* printer;
        const char* serial;
        std::vector<std::uint8_t> items;
    } cases[] = {
        {"n", "N", {kStepsItem, kQuickItem}},
        {"Y", "y", {kStepsItem, kQuickItem, kPrinterWrap, kSerialWrap}},
        {"N", "Y", {kStepsItem, kQuickItem, kSerialWrap}},
        {"y", "n", {kStepsItem, kQuickItem, kPrinterWrap}},
    };
    for (const auto& c : cases) {
        FactoryBench b;
        b.start("");
        choose_running_test(b);
        EXPECT_EQ(b.line(20), "Printer  wrap around test (Y/N) ?") << c.printer;
        answer(b, c.printer);
        EXPECT_EQ(b.line(21), "Serial#A wrap around test (Y/N) ?") << c.serial;
        answer(b, c.serial);
        EXPECT_EQ(b.line(20), "Mount the work disk(s) on the drive(s),");
        EXPECT_EQ(b.line(21), "then press [Enter] key.");
        EXPECT_EQ(b.line(23), "[ Warning : The contents of the disk(s)");
        EXPECT_EQ(b.line(24), "          will be destroyed ]");
        b.start_run();
        EXPECT_EQ(b.at(0, 18, 11), "IN PROGRESS") << c.printer << c.serial;
        EXPECT_EQ(run_list(b), c.items) << c.printer << c.serial;
        EXPECT_EQ(item_counts(b).byte(0), 2);
        EXPECT_EQ(item_counts(b).byte(1), 2);
    }
}

// Anything but one of y, Y, n, N alone asks again.
TEST(RunningTest, OtherAnswersAskAgain)
{
    FactoryBench b;
    b.start("");
    choose_running_test(b);
    for (const char* typed : {"", "x", "1", " "}) {
        answer(b, typed);
        EXPECT_EQ(b.line(20).substr(0, 33), "Printer  wrap around test (Y/N) ?") << "'" << typed << "'";
        EXPECT_EQ(b.line(21), "") << "'" << typed << "' is no answer";
    }
    answer(b, "n");
    EXPECT_EQ(b.line(21), "Serial#A wrap around test (Y/N) ?");
}

// The list has 24 slots: a wrap item that no longer fits is not asked for.
TEST(RunningTest, AFullListTakesNoMoreItems)
{
    for (const std::size_t saved : {std::size_t{23}, std::size_t{24}}) {
        Lists lists;
        lists.running.assign(saved, kQuickItem);
        FactoryBench b(test_form(), lists);
        b.start("");
        choose_running_test(b);
        if (saved == 23) {
            EXPECT_EQ(b.line(20), "Printer  wrap around test (Y/N) ?");
            answer(b, "y");
        }
        EXPECT_EQ(b.line(20), "Mount the work disk(s) on the drive(s),") << saved;
        b.start_run();
        const auto items = run_list(b);
        EXPECT_EQ(items.size(), 24u) << saved;
        EXPECT_EQ(items.back(), saved == 23 ? kPrinterWrap : kQuickItem) << saved;
        EXPECT_EQ(item_counts(b).byte(0), saved);
    }
}

// The running test repeats its list whatever TEST LOOP says, until Ctrl+Break, which goes back to TASK SELECT.
TEST(RunningTest, RepeatsUntilStopped)
{
    Lists lists;
    lists.running = {kQuickItem};
    lists.loop = "2211";
    FactoryBench b(test_form(), lists);
    b.start("");
    choose_running_test(b);
    answer(b, "n");
    answer(b, "n");
    b.start_run();
    b.advance(2 * kSecond);
    EXPECT_EQ(b.at(0, 18, 11), "IN PROGRESS");
    EXPECT_NE(b.at(4, 12, 5), "00000");
    b.press_now(keys::kCtrlBreak);
    b.session->run_until_idle();
    EXPECT_EQ(b.line(3), "DIAGNOSTICS MENU :");
    EXPECT_EQ(item_counts(b).byte(0), 1);
}

// A list the edit left empty, or holding only items of groups the program lacks (which TEST CONTROL passes over,
// so the run would repeat without ever waiting), with no wrap item kept, is refused with a notice, never run.
TEST(RunningTest, AListWithNothingToRunIsRefused)
{
    const struct {
        std::vector<std::uint8_t> list;
        const char* notice;
    } cases[] = {
        {{}, "*** The test list holds no items ***"},
        {{0x31, 0x91}, "*** No item of the test list can be run ***"},
    };
    for (const auto& c : cases) {
        Lists lists;
        lists.running = c.list;
        FactoryBench b(test_form(), lists);
        b.start("");
        choose_running_test(b);
        answer(b, "n");
        answer(b, "n");
        b.keys({keys::kEnter});
        EXPECT_EQ(b.line(22), c.notice);
        b.keys({keys::kSpace});
        EXPECT_EQ(b.line(3), "DIAGNOSTICS MENU :");
        EXPECT_EQ(item_counts(b).byte(0), c.list.size());
    }
}

// The form that asks for the floppy item: read (R) or read/write (any other key) in place of the list's first
// 51h or 52h; the warning only when an item was replaced.
TEST(RunningTest, TheFloppyItemAsChosen)
{
    const struct {
        std::vector<std::uint8_t> list;
        const char* typed; // nullptr: not asked
        std::vector<std::uint8_t> items;
        bool warning;
    } cases[] = {
        {{kQuickItem, 0x51, 0x51}, "w", {kQuickItem, 0x52, 0x51}, true},
        {{kQuickItem, 0x52}, "r", {kQuickItem, 0x51}, true},
        {{kQuickItem, 0x52}, "R", {kQuickItem, 0x51}, true},
        // A floppy item but none of the two: asked, nothing replaced, no warning.
        {{kQuickItem, 0x53}, "w", {kQuickItem, 0x53}, false},
        {{kQuickItem}, nullptr, {kQuickItem}, false},
    };
    for (const auto& c : cases) {
        Lists lists;
        lists.running = c.list;
        FactoryForm form = test_form();
        form.running_test = RunningTestForm::WrapQuestionsFddChoice;
        FactoryBench b(form, lists);
        b.start("");
        choose_running_test(b);
        answer(b, "n");
        // The answer that starts the run at once is the last key before it: the run never waits.
        if (!c.typed) {
            b.type("n");
            b.start_run();
        }
        else {
            answer(b, "n");
            EXPECT_EQ(b.line(22).substr(0, 33), "FDD test  (R:read/W:read-Write) ?");
            b.keys({keys::kEnter}); // no character: asked again
            EXPECT_EQ(b.line(22).substr(0, 33), "FDD test  (R:read/W:read-Write) ?");
            b.type(c.typed);
            if (c.warning) {
                b.keys({keys::kEnter});
                EXPECT_EQ(b.line(20), "Mount the work disk(s) on the drive(s),");
            }
            b.start_run();
        }
        EXPECT_EQ(b.at(0, 18, 11), "IN PROGRESS");
        EXPECT_EQ(run_list(b), c.items);
    }
}

} // namespace
} // namespace factory
