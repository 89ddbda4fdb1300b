// The other generation-4 programs' forms of the factory modes, each on the factory bench: the restart before the
// verdict of a long run, the resume-only line-test mode, the alarm forms, the setup-item calls around a run, the
// main loop's head, the Esc that shows the menu over a stored run, the limit of a resumed run, the menu rows that
// end before the keys do, and the F11 key.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "factory/factory_testing.h"
#include "machine/bios/bios.h"
#include "machine/bios/setup_items.h"
#include "machine/bios/system_bios.h"

namespace factory {
namespace {

using namespace testing;
using machine::SetupItems;

constexpr unsigned kLineCylinder = 39;

const std::deque<SetupItems::Call>& setup_calls(FactoryBench& b)
{
    return b.session->machine().bios().system().setup_items().trace();
}

std::size_t count_calls(FactoryBench& b, std::uint16_t function, std::uint16_t item = 0)
{
    std::size_t n = 0;
    for (const SetupItems::Call& c : setup_calls(b))
        if (c.function == function && (item == 0 || c.item == item)) ++n;
    return n;
}

void end_alarm(FactoryBench& b)
{
    b.session->press(kF1);
    b.session->run_until_idle();
}

// A long run of an hour (the F9 hour set to 01:00) in passes of ten minutes.
Lists hour_long_run()
{
    Lists lists;
    lists.times_set = {0x0001, 0x0001, 0x0000};
    return lists;
}

// GESMAR, BROLVAN, EMVORL and LONBREL restart the machine before the verdict of a long run. The run is left on the
// floppy with its last elapsed time; started again, the program finds it at its hour and shows the verdict, once.
TEST(FactoryForms, RestartBeforeTheVerdictOfALongRun)
{
    const struct {
        LongRunEnd end;
        int starts;
        std::size_t sequences; // 44F5h calls after the run
    } cases[] = {
        {LongRunEnd::Verdict, 1, 1},
        {LongRunEnd::Restart, 2, 2},
        {LongRunEnd::RestoreSetupAndRestart, 2, 3},
    };
    for (const auto& c : cases) {
        FactoryForm form = test_form();
        form.long_run_end = c.end;
        FactoryBench b(form, hour_long_run());
        b.start("2");
        b.start_run(kF9);
        const std::size_t before = count_calls(b, SetupItems::kLoadDefaults);
        b.advance(70 * kMinute);
        ASSERT_TRUE(b.alarm_sounds()) << int(c.end);
        EXPECT_EQ(b.starts, c.starts) << int(c.end);
        EXPECT_EQ(count_calls(b, SetupItems::kLoadDefaults) - before, c.sequences) << int(c.end);
        const auto log = b.floppy_log(kLineCylinder);
        EXPECT_EQ(log[kFunction], 4);
        if (c.end != LongRunEnd::Verdict) {
            EXPECT_GE(word_at(log, kElapsed), 0x0100) << "the run's last time reached the floppy";
        }
        end_alarm(b);
        EXPECT_EQ(b.line(8).substr(10, 8), "  \xDB\xDB\xDB\xDB  ") << "OK";
        b.keys({keys::kEnter});
        b.type("3");
        EXPECT_EQ(b.floppy_log(kLineCylinder)[kFunction], 0);
        EXPECT_EQ(b.line(0), "TP1000   Line test menu");
        EXPECT_EQ(b.starts, c.starts);
    }
}

// JESKOL has no menu: the line-test mode resumes the run on the floppy; with none there is no run to make.
TEST(FactoryForms, ResumeOnly)
{
    FactoryForm form = test_form();
    form.menu = LineMenuForm::ResumeOnly;
    {
        FactoryBench b(form);
        b.start("2");
        EXPECT_EQ(b.line(11), "No line test run is stored on the diagnostics disk.");
        EXPECT_EQ(b.line(12), "Press any key to return to MS-DOS.");
        b.keys({keys::kSpace});
        EXPECT_TRUE(b.ended()) << b.session->fault();
    }
    // A floppy on which an F7 run was chosen.
    const std::filesystem::path image =
        std::filesystem::temp_directory_path() / ("factory-resume-only-" + std::to_string(::getpid()) + ".img");
    {
        FactoryBench b;
        b.start("2");
        b.start_run(kF7);
        const auto bytes = b.session->floppy_bytes(0);
        std::ofstream(image, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
    }
    machine::Profile p = testkit::test_machine();
    p.floppy[0].image = image.string();
    FactoryBench b(form, {}, p);
    b.start("2", kMinute);
    EXPECT_EQ(b.at(0, 18, 11), "IN PROGRESS") << "resumed without a key";
    b.advance(25 * kMinute);
    EXPECT_TRUE(b.alarm_sounds());
    EXPECT_EQ(b.log_header().word(kPasses), 2);
    std::filesystem::remove(image);
}

// The end alarm's forms: the white screen in video mode 12h or in the maker's modes, beeps alone, beeps alone and
// only after the timed runs.
TEST(FactoryForms, EndAlarms)
{
    const struct {
        EndAlarm alarm;
        std::uint16_t key;
        std::uint8_t mode; // the white screen's mode, 0: none
        bool sounds;
    } cases[] = {
        {EndAlarm::WhiteScreen, kF7, 0x12, true},
        {EndAlarm::WhiteScreenMode70, kF7, 0x70, true},
        {EndAlarm::WhiteScreenMode6A, kF7, 0x6A, true},
        {EndAlarm::BeepsOnly, kF7, 0, true},
        {EndAlarm::BeepsOnlyAfterTimedRuns, kF7, 0, false},
        {EndAlarm::BeepsOnlyAfterTimedRuns, kF8, 0, true},
    };
    for (const auto& c : cases) {
        FactoryForm form = test_form();
        form.alarm = c.alarm;
        Lists lists;
        lists.counted = {kQuickItem};
        FactoryBench b(form, lists);
        b.start("2");
        std::vector<std::uint8_t> modes;
        b.intercept(0x10, [&modes](machine::Registers& r, const testkit::GroupBench::PassOn& on) {
            if (r.ah == 0x00) modes.push_back(r.al);
            on(r);
        });
        b.press_now(c.key, 75 * kMinute);
        b.session->trace_ports(true);
        b.advance(10 * kSecond);
        std::size_t beeps = 0;
        for (const machine::PortAccess& a : b.session->port_trace())
            if (a.write && a.port == 0x61 && (a.value & 0x03) == 0x03) ++beeps;
        EXPECT_EQ(beeps > 0, c.sounds) << int(c.alarm) << " " << std::hex << c.key;
        const bool whitened = std::find(modes.begin(), modes.end(), c.mode) != modes.end();
        if (c.mode != 0) {
            EXPECT_TRUE(whitened) << int(c.alarm);
        }
        else if (c.key == kF7) {
            EXPECT_EQ(std::count(modes.begin(), modes.end(), 0x12), 0) << int(c.alarm);
        }
        if (c.sounds) end_alarm(b);
        EXPECT_EQ(b.line(8).substr(10, 8), "  \xDB\xDB\xDB\xDB  ") << int(c.alarm) << b.text();
    }
}

// The setup items a line run prepares, and the program's own calls around the line-test mode.
TEST(FactoryForms, SetupItemsAroundALineRun)
{
    machine::Profile p = testkit::test_machine();
    for (auto& item : p.firmware.setup_items)
        if (item.number == 0x0105) item.value = 0;
    {
        FactoryBench b(test_form(), {}, p);
        b.start("2");
        EXPECT_EQ(count_calls(b, SetupItems::kWrite, 0x0100), 0u);
        b.start_run(kF7);
        EXPECT_EQ(count_calls(b, SetupItems::kRead, 0x0105), 1u);
        EXPECT_EQ(count_calls(b, SetupItems::kWrite, 0x0105), 1u);
        EXPECT_EQ(count_calls(b, SetupItems::kWrite, 0x0102), 0u);
        b.advance(25 * kMinute);
        EXPECT_EQ(count_calls(b, SetupItems::kLoadDefaults), 1u) << "only the preparation's";
    }
    {
        FactoryForm form = test_form();
        form.preparation = LinePreparation::ReadThenSetAnd0102;
        form.line_mode_sets_item_0100 = true;
        form.long_run_sequence_after_every_run = true;
        FactoryBench b(form, {}, p);
        b.start("2");
        EXPECT_EQ(count_calls(b, SetupItems::kWrite, 0x0100), 1u) << "on entering the line-test mode";
        b.start_run(kF7);
        EXPECT_EQ(count_calls(b, SetupItems::kWrite, 0x0102), 1u);
        b.advance(25 * kMinute);
        EXPECT_EQ(count_calls(b, SetupItems::kLoadDefaults), 2u) << "the preparation's and the run end's";
    }
    {
        FactoryForm form = test_form();
        form.preparation = LinePreparation::FixedSet;
        FactoryBench b(form, {}, p);
        b.start("2");
        b.start_run(kF7);
        EXPECT_EQ(count_calls(b, SetupItems::kRead), 0u);
        EXPECT_EQ(count_calls(b, SetupItems::kWrite, 0x0122), 1u);
        EXPECT_EQ(count_calls(b, SetupItems::kWrite, 0x0100), 1u);
    }
}

// The main loop's head in the line-test and PCB modes: the second serial port's base, and the maker's interrupt
// controller switched off first.
TEST(FactoryForms, TheModeHead)
{
    for (const char* tail : {"2", "3"}) {
        FactoryForm form = test_form();
        form.head = ModeHead::InterruptsOffSecondPortBase;
        machine::Profile p = testkit::test_machine();
        FactoryBench b(form, {}, p);
        b.trace_from_start = true;
        b.start(tail);
        EXPECT_EQ(b.session->peek16(0x40, 0x02), 0x2F8) << tail;
        std::vector<std::pair<std::uint16_t, std::uint16_t>> writes;
        for (const machine::PortAccess& a : b.session->port_trace())
            if (a.write && (a.port == 0xEE || a.port == 0xEF)) writes.push_back({a.port, a.value});
        EXPECT_EQ(writes, (std::vector<std::pair<std::uint16_t, std::uint16_t>>{{0xEE, 0xC1}, {0xEF, 0x0F}})) << tail;
    }
    FactoryBench plain;
    plain.start("2");
    EXPECT_NE(plain.session->peek16(0x40, 0x02), 0x2F8);
}

// A waiting Esc shows the menu over a stored run in the programs that look for it; elsewhere the run resumes.
TEST(FactoryForms, EscShowsTheMenu)
{
    for (const bool looks : {true, false}) {
        FactoryForm form = test_form();
        form.esc_shows_menu = looks;
        FactoryBench b(form);
        b.start("2");
        b.start_run(kF7);
        b.session->runner().power_cycle(kSecond);
        b.session->press(keys::kEsc);
        b.session->runner().run_until_idle(kMinute);
        EXPECT_EQ(b.line(0) == "TP1000   Line test menu", looks) << looks << "\n" << b.text();
    }
}

// A resumed run that has reached its limit ends at once; where a resumed run must exceed it, one pass more runs.
TEST(FactoryForms, TheLimitOfAResumedRun)
{
    for (const ResumedLimit limit : {ResumedLimit::Reached, ResumedLimit::Exceeded}) {
        FactoryForm form = test_form();
        form.resumed_limit = limit;
        Lists lists;
        lists.counted = {kQuickItem};
        FactoryBench b(form, lists);
        b.start("2");
        b.press_now(kF7, kMinute);
        ASSERT_TRUE(b.alarm_sounds());
        b.session->runner().power_cycle(kMinute);
        ASSERT_TRUE(b.alarm_sounds());
        EXPECT_EQ(b.log_header().word(kPasses), limit == ResumedLimit::Reached ? 2 : 3);
    }
}

// A menu whose rows end before its last keys (a key without a text): those keys are not shown and neither is the
// key prompt, but they are served.
TEST(FactoryForms, KeysServedButNotShown)
{
    FactoryForm form = test_form();
    form.keys.back().text.clear(); // F10
    FactoryBench b(form);
    b.start("2");
    EXPECT_EQ(b.line(7), "    F9. 23H RUNNING");
    EXPECT_EQ(b.line(8), "");
    EXPECT_FALSE(b.shows("Press [")) << b.text();
    b.keys({kF10});
    EXPECT_EQ(b.log_header().byte(kFunction), 5);
}

// F11 is seen only by the extended key read; it stores function 6 and starts SOUND TEST sub-test 01 through COM
// FILE LOAD (whose program this bench does not have).
TEST(FactoryForms, TheF11Key)
{
    FactoryForm form = test_form();
    form.keys.push_back({kF11, LineAction::SoundItem, "Int.MIC Test"});
    FactoryBench b(form);
    b.model.variants.com_file_load.selection.push_back(
        {.when = {.group = 0x0C}, .choice = framework::AuxiliaryChoice::EntryPlusSubTest, .entry = 3});
    b.start("2");
    EXPECT_EQ(b.line(9), "   F11. Int.MIC Test");
    EXPECT_EQ(b.line(11), "Press [F4]-[F11] key");
    std::vector<std::uint8_t> stored;
    b.intercept(0x13, [&b, &stored](machine::Registers& r, const testkit::GroupBench::PassOn& on) {
        if (r.ah == 0x03 && r.dl == 0 && r.ch == kLineCylinder && r.dh == 1)
            stored.push_back(b.session->peek(r.es, static_cast<std::uint16_t>(r.bx + kFunction)));
        on(r);
    });
    b.keys({kF11});
    EXPECT_EQ(stored, std::vector<std::uint8_t>{6});
    EXPECT_EQ(b.program->sys().byte(framework::sys::kTestGroup), 0x0C);
    EXPECT_EQ(b.program->sys().byte(framework::sys::kSubTest), 1);
    EXPECT_NE(b.line(0), "TP1000   Line test menu");
}

} // namespace
} // namespace factory
