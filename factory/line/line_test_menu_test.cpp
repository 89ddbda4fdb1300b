// The line test menu and its runs on the factory bench: the keys it serves, the counted and timed runs with
// their limits, the display blanked and switched by Alt+V, the run state on the floppy and the resume without a
// key after a power cycle.
#include <gtest/gtest.h>

#include "factory/factory_testing.h"
#include "machine/disk/disk_image.h"
#include "machine/disk/floppy_drive.h"

namespace factory {
namespace {

using namespace testing;

constexpr unsigned kLineCylinder = 39;

std::vector<std::uint8_t> header_on_floppy(FactoryBench& b)
{
    const auto log = b.floppy_log(kLineCylinder);
    return {log.begin(), log.begin() + framework::errorlog::kHeaderSize};
}

// BCD hh:mm as minutes.
int minutes(std::uint16_t hhmm)
{
    const int h = (hhmm >> 12) * 10 + (hhmm >> 8 & 0x0F), m = (hhmm >> 4 & 0x0F) * 10 + (hhmm & 0x0F);
    return h * 60 + m;
}

bool alarm_sounds(FactoryBench& b) { return b.alarm_sounds(); }

bool blank(FactoryBench& b) { return b.text().find_first_not_of(" \n") == std::string::npos; }

// A power cut, and the machine's start again up to the program's first wait, or `time` of its run.
void power_cycle(FactoryBench& b, machine::Nanos time = kMinute) { b.session->runner().power_cycle(time); }

TEST(LineTestMenu, OffersItsKeysAndRedrawsForAnyOther)
{
    FactoryBench b;
    b.start("2");
    const std::vector<std::string> menu = {
        "TP1000   Line test menu", "", "    F4. MULTI I/O (Endless)", "    F5. FDD MOTOR ON", "    F6. SYSTEM CONFIG",
        "    F7. MULTI I/O", "    F8. 1H RUNNING", "    F9. 23H RUNNING", "   F10. POINTING DEVICE", "",
        "Press [F4]-[F10] key"};
    for (std::size_t row = 0; row < menu.size(); ++row) EXPECT_EQ(b.line(static_cast<int>(row)), menu[row]) << row;
    for (const std::uint16_t key : {kF1, kF11, keys::kEnter, keys::kEsc, std::uint16_t{0x1E61}}) {
        b.keys({key});
        EXPECT_EQ(b.line(2), menu[2]);
        EXPECT_EQ(b.line(10), menu[10]);
        EXPECT_EQ(b.log_header().byte(kFunction), 0);
    }
    EXPECT_FALSE(b.ended()) << b.session->fault();
}

// F7 runs list C twice and ends; the run is on the floppy from its key on, with its passes.
TEST(LineTestMenu, CountedRunEndsAfterTwoPasses)
{
    FactoryBench b;
    b.start("2");
    b.press_now(kF7);
    EXPECT_EQ(header_on_floppy(b)[kFunction], 2);
    EXPECT_EQ(b.at(0, 18, 11), "IN PROGRESS");
    b.advance(14 * kMinute);
    EXPECT_EQ(word_at(header_on_floppy(b), kPasses), 1);
    EXPECT_FALSE(alarm_sounds(b));
    b.advance(10 * kMinute);
    EXPECT_TRUE(alarm_sounds(b));
    EXPECT_EQ(word_at(header_on_floppy(b), kPasses), 2);
    EXPECT_EQ(header_on_floppy(b)[kFunction], 2);
}

// F4 stores the same function with no limit in memory: it runs until it is stopped, and a restart resumes it as
// the two-pass run of the header.
TEST(LineTestMenu, EndlessRunResumesAsTheCountedRun)
{
    FactoryBench b;
    b.start("2");
    b.press_now(kF4, 45 * kMinute);
    EXPECT_EQ(b.at(0, 18, 11), "IN PROGRESS");
    EXPECT_GE(word_at(header_on_floppy(b), kPasses), 4);
    EXPECT_EQ(header_on_floppy(b)[kFunction], 2);

    // A fresh F4 run cut in its first pass: the resumed run ends at two passes.
    FactoryBench c;
    c.start("2");
    c.press_now(kF4, 5 * kMinute);
    power_cycle(c);
    EXPECT_EQ(c.at(0, 18, 11), "IN PROGRESS") << c.text();
    c.advance(25 * kMinute);
    EXPECT_TRUE(alarm_sounds(c));
    EXPECT_EQ(c.log_header().word(kPasses), 2);
}

// F5 turns drive A's motor on until a key, and stores nothing: a restart shows the menu.
TEST(LineTestMenu, MotorTestStoresNothing)
{
    FactoryBench b;
    b.start("2");
    b.session->trace_ports(true);
    b.keys({kF5});
    EXPECT_EQ(b.line(12), "[[[ FDD MOTOR ON TEST ]]] start ==> press any key (test end)");
    std::vector<std::uint8_t> dor;
    for (const machine::PortAccess& a : b.session->port_trace())
        if (a.port == 0x3F2 && a.write) dor.push_back(static_cast<std::uint8_t>(a.value));
    ASSERT_FALSE(dor.empty());
    EXPECT_EQ(dor.back(), 0x14);
    b.keys({keys::kSpace});
    EXPECT_EQ(b.line(12), "");
    EXPECT_EQ(b.line(2), "    F4. MULTI I/O (Endless)");
    EXPECT_EQ(header_on_floppy(b)[kFunction], 0);
    power_cycle(b);
    EXPECT_EQ(b.line(0), "TP1000   Line test menu");
}

// F8 blanks the display and ends at the first item end or progress report at 01:00 once a pass is complete; a
// pass longer than the hour runs to its end first.
TEST(LineTestMenu, OneHourRunEndsAtItsHour)
{
    const struct {
        const char* name;
        std::vector<std::uint8_t> list; // ten minutes per steps item
        std::uint16_t passes;
        int earliest, latest; // minutes on the clock at the end
    } cases[] = {
        // The hour comes at the last report of the sixth pass.
        {"passes of ten minutes", {kStepsItem}, 5, 60, 61},
        // The hour comes in the middle of the second pass: the run ends there, at a progress report.
        {"passes of forty minutes", {kStepsItem, kStepsItem, kStepsItem, kStepsItem}, 1, 60, 61},
        {"a pass of eighty minutes", std::vector<std::uint8_t>(8, kStepsItem), 1, 80, 82},
    };
    for (const auto& c : cases) {
        Lists lists;
        lists.timed = c.list;
        FactoryBench b(test_form(), lists);
        b.start("2");
        const machine::CodeAddress vector = b.session->machine().vector(kChangedVector);
        b.press_now(kF8, 30 * kMinute);
        EXPECT_EQ(b.session->machine().vector(kChangedVector), kStepsVector) << c.name;
        EXPECT_TRUE(b.display_off()) << c.name;
        EXPECT_EQ(b.video_mode(), 0x12) << c.name << ": the display is blanked";
        EXPECT_TRUE(blank(b)) << c.name;
        b.advance(60 * kMinute);
        ASSERT_TRUE(alarm_sounds(b)) << c.name;
        EXPECT_EQ(b.log_header().word(kPasses), c.passes) << c.name;
        const int at = minutes(b.log_header().word(kElapsed));
        EXPECT_GE(at, c.earliest) << c.name;
        EXPECT_LE(at, c.latest) << c.name;
        EXPECT_EQ(b.session->machine().vector(kChangedVector), vector) << c.name << ": put back at the run's end";
    }
}

// Alt+V switches the blanked display of a timed run on and off again; only the last key waiting counts.
TEST(LineTestMenu, AltVSwitchesTheDisplay)
{
    FactoryBench b;
    b.start("2");
    b.press_now(kF8, 2 * kMinute);
    EXPECT_EQ(b.video_mode(), 0x12);
    b.press_now(keys::kAltV, 2 * kMinute);
    EXPECT_EQ(b.video_mode(), 0x03);
    // The text screen comes back empty; the next drawing of TEST CONTROL shows the running item's fields.
    EXPECT_EQ(b.at(0, 33, 3), " 10") << b.text();
    b.press_now(keys::kAltV, 2 * kMinute);
    EXPECT_EQ(b.video_mode(), 0x12);
    // Alt+V, then another key before the next drawing: nothing changes.
    b.session->press(keys::kAltV);
    b.press_now(keys::kSpace, 2 * kMinute);
    EXPECT_EQ(b.video_mode(), 0x12);
}

// A power cut in the middle of a timed run: the program starts again and resumes without a key, the clock set to
// the elapsed time of the floppy, so the run ends at its hour on the run's own clock.
TEST(LineTestMenu, TimedRunResumesAfterAPowerCycle)
{
    Lists lists;
    lists.times_set = {0x0001, 0x0003, 0x0000}; // F9 at 03:00
    FactoryBench b(test_form(), lists);
    b.start("2");
    b.press_now(kF9, 75 * kMinute);
    const auto before = header_on_floppy(b);
    EXPECT_EQ(before[kFunction], 4);
    const std::uint16_t passes = word_at(before, kPasses);
    EXPECT_EQ(passes, 7);
    const int stored = minutes(word_at(before, kElapsed));
    EXPECT_GE(stored, 70);
    EXPECT_LT(stored, 75);

    power_cycle(b);
    EXPECT_EQ(b.video_mode(), 0x12) << "resumed without a key: " << b.text();
    EXPECT_EQ(b.log_header().word(kPasses), passes);
    // Whatever ran after the last pass end on the floppy is run again: the run needs 180 minutes on its clock.
    b.advance((180 - stored - 3) * kMinute);
    EXPECT_FALSE(alarm_sounds(b));
    b.advance(4 * kMinute);
    ASSERT_TRUE(alarm_sounds(b));
    EXPECT_GE(minutes(b.log_header().word(kElapsed)), 180);
    // The floppy holds the run as its last pass end left it: 17 passes at 02:50.
    const auto after = header_on_floppy(b);
    EXPECT_EQ(after[kFunction], 4);
    EXPECT_EQ(word_at(after, kPasses), 17);
    EXPECT_EQ(minutes(word_at(after, kElapsed)), 170);
}

// A damaged floppy log whose elapsed time is no time of day: the resumed run's clock starts from 00:00, so the run
// goes on to its hour instead of ending at its first pass end.
TEST(LineTestMenu, AStoredTimeThatIsNoTimeOfDayStartsTheClockAgain)
{
    for (const std::uint16_t damaged : {std::uint16_t{0xFFFF}, std::uint16_t{0x2400}, std::uint16_t{0x0160}}) {
        Lists lists;
        lists.times_set = {0x0001, 0x0003, 0x0000}; // F9 at 03:00
        FactoryBench b(test_form(), lists);
        b.start("2");
        b.press_now(kF9, 25 * kMinute);
        // The log damaged on the floppy, then the power cut.
        machine::DiskImage& floppy = *b.session->machine().floppy(0).medium();
        const std::uint64_t lba = (kLineCylinder * 2 + 1) * 18;
        std::vector<std::uint8_t> sector(512);
        floppy.read(lba, sector);
        sector[kElapsed] = static_cast<std::uint8_t>(damaged);
        sector[kElapsed + 1] = static_cast<std::uint8_t>(damaged >> 8);
        floppy.write(lba, sector);
        power_cycle(b);
        ASSERT_EQ(b.video_mode(), 0x12) << std::hex << damaged << ": resumed";
        b.advance(kHour);
        EXPECT_FALSE(alarm_sounds(b)) << std::hex << damaged;
        EXPECT_LT(minutes(b.log_header().word(kElapsed)), 70) << std::hex << damaged;
    }
}

// Ctrl+Break ends a line run at its result page; the function stays stored, so a restart resumes the run.
TEST(LineTestMenu, StoppedRunStaysStored)
{
    FactoryBench b;
    b.start("2");
    b.press_now(kF7, 3 * kMinute);
    b.press_now(keys::kCtrlBreak);
    ASSERT_TRUE(alarm_sounds(b));
    b.press_now(kF1);
    EXPECT_EQ(b.video_mode(), 0x01);
    EXPECT_EQ(header_on_floppy(b)[kFunction], 2);
    power_cycle(b);
    EXPECT_EQ(b.at(0, 18, 11), "IN PROGRESS") << b.text();
}

} // namespace
} // namespace factory
