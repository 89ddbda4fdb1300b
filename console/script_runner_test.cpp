#include "console/script_runner.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "console/screen_text.h"
#include "machine/assembly/machine.h"
#include "machine/disk/floppy_drive.h"
#include "testkit/session.h"

namespace console {
namespace {

using machine::kHour;
using machine::kSecond;
using machine::Machine;

std::uint16_t read_key(Machine& m)
{
    machine::Registers r;
    r.ah = 0x00;
    m.interrupt(0x16, r);
    return r.ax;
}

bool key_waiting(Machine& m)
{
    machine::Registers r;
    r.ah = 0x01;
    m.interrupt(0x16, r);
    return !r.zf();
}

std::uint32_t ticks(Machine& m)
{
    machine::Registers r;
    r.ah = 0x00;
    m.interrupt(0x1A, r);
    return static_cast<std::uint32_t>(r.cx) << 16 | r.dx;
}

void show(Machine& m, int row, const std::string& text)
{
    for (std::size_t i = 0; i < 80; ++i) {
        const auto at = static_cast<std::uint16_t>(row * 160 + 2 * i);
        m.write8(0xB800, at, i < text.size() ? static_cast<std::uint8_t>(text[i]) : ' ');
        m.write8(0xB800, static_cast<std::uint16_t>(at + 1), 0x07);
    }
}

std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

// A machine with a program and a script player, the screen prints of `screen` collected.
struct Rig {
    explicit Rig(testkit::Session::Program program) : session(std::move(program)) {}

    ScriptResult play(const std::string& script, machine::Nanos run_limit = kDefaultRunLimit)
    {
        const ParsedScript parsed = parse_key_script(script);
        EXPECT_FALSE(parsed.error) << parsed.error->reason;
        return ScriptRunner(session.machine(), session.runner(), printed, run_limit).play(parsed.steps);
    }
    std::string row(int r) { return screen_row(shown_screen(session.machine()), r); }
    machine::Nanos now() { return session.machine().clock().now(); }

    testkit::Session session;
    std::ostringstream printed;
};

// Echoes what is typed on row 1; Enter shows the count on row 2; Esc shows "BYE" and ends with 4.
int typist(Machine& m)
{
    show(m, 0, "READY");
    std::string typed;
    for (;;) {
        const std::uint16_t k = read_key(m);
        if (k == 0x011B) {
            show(m, 0, "BYE");
            return 4;
        }
        if (k == 0x1C0D) show(m, 2, "GOT " + std::to_string(typed.size()));
        else typed += static_cast<char>(k & 0xFF);
        show(m, 1, typed);
    }
}

TEST(ScriptRunner, KeysAreTypedAtWaitsAndTheRunGoesOnToTheNextWait)
{
    Rig rig(typist);
    const ScriptResult r = rig.play("\"ab\" Enter screen \"c\"");
    EXPECT_FALSE(r.until_failed);
    const std::vector<std::string> printed = lines(rig.printed.str());
    ASSERT_EQ(printed.size(), 25u) << "a screen print is all 25 rows";
    EXPECT_EQ(printed[0], "READY");
    EXPECT_EQ(printed[1], "ab");
    EXPECT_EQ(printed[2], "GOT 2");
    EXPECT_EQ(printed[3], "");
    EXPECT_EQ(rig.row(1), "abc") << "the key after the last print was typed at the next wait";
    EXPECT_FALSE(rig.session.ended());
}

TEST(ScriptRunner, AfterTheProgramEndsOnlyScreenAndUntilStillLook)
{
    Rig rig(typist);
    const machine::Nanos wait = 5 * kSecond;
    const ScriptResult r = rig.play("Esc \"x\" wait:5s power-cycle until:\"BYE\" screen");
    EXPECT_FALSE(r.until_failed) << r.message;
    EXPECT_TRUE(rig.session.ended());
    EXPECT_EQ(rig.session.exit_code(), 4);
    EXPECT_LT(rig.now(), wait) << "a wait after the end passes no time";
    EXPECT_EQ(rig.printed.str().substr(0, 4), "BYE\n");
}

// Shows "WAIT", and after a key spends five seconds before it shows "DONE".
int slow_worker(Machine& m)
{
    show(m, 0, "WAIT");
    read_key(m);
    show(m, 0, "WORKING");
    m.wait(5 * kSecond);
    show(m, 0, "DONE");
    read_key(m);
    return 0;
}

TEST(ScriptRunner, UntilRunsABusyProgramToItsScreen)
{
    Rig rig(slow_worker);
    EXPECT_FALSE(rig.play("until:\"WAIT\"").until_failed);
    EXPECT_LT(rig.now(), kSecond);
    const ScriptResult r = rig.play("Enter until:\"DONE\"");
    EXPECT_FALSE(r.until_failed) << r.message;
    EXPECT_GE(rig.now(), 5 * kSecond);
    EXPECT_LT(rig.now(), 6 * kSecond);
}

// Waits for a key with the timer stopped, so two days of waiting pass in few steps.
int quiet_waiter(Machine& m)
{
    m.out8(0x43, 0x30); // counter 0, one count in mode 0: one interrupt, then none
    m.out8(0x40, 0x01);
    m.out8(0x40, 0x00);
    show(m, 0, "QUIET");
    return read_key(m);
}

TEST(ScriptRunner, UntilGivesUpAfterTwoDaysOrWhenTheProgramEnds)
{
    Rig waiting(quiet_waiter);
    ScriptResult r = waiting.play("until:\"NEVER\"");
    EXPECT_TRUE(r.until_failed);
    EXPECT_EQ(r.message, "'until:\"NEVER\"': not shown within 48 hours");
    EXPECT_GE(waiting.now(), 48 * kHour);
    EXPECT_LT(waiting.now(), 49 * kHour);

    Rig ending(typist);
    r = ending.play("Esc until:\"NEVER\" screen");
    EXPECT_TRUE(r.until_failed);
    EXPECT_EQ(r.message, "'until:\"NEVER\"': the program ended first");
    EXPECT_EQ(ending.printed.str(), "") << "the script stops at the failed until:";
}

// Polls the keyboard and reads the tick count from the data area between polls, which is still a wait for a
// key: shows "TEN" once ten seconds of ticks have passed.
int tick_watcher(Machine& m)
{
    show(m, 0, "COUNTING");
    const std::uint32_t start = ticks(m);
    bool shown = false;
    while (!key_waiting(m)) {
        const std::uint32_t now = m.read16(0x40, 0x6C) | static_cast<std::uint32_t>(m.read16(0x40, 0x6E)) << 16;
        if (now - start >= 182 && !shown) show(m, 0, "TEN");
        shown = now - start >= 182;
    }
    return 0;
}

TEST(ScriptRunner, TimeGrantedToAWaitingProgramRunsItsTimers)
{
    Rig rig(tick_watcher);
    const ScriptResult r = rig.play("until:\"TEN\"");
    EXPECT_FALSE(r.until_failed) << r.message;
    EXPECT_GE(rig.now(), 10 * kSecond);
    EXPECT_LT(rig.now(), 12 * kSecond);

    Rig waited(tick_watcher);
    waited.play("wait:9s");
    EXPECT_EQ(waited.row(0), "COUNTING");
    waited.play("wait:2s");
    EXPECT_EQ(waited.row(0), "TEN");
}

// A test step that never waits for a key: it looks for one between device accesses.
int busy_until_key(Machine& m)
{
    show(m, 0, "RUNNING");
    for (;;) {
        m.wait(machine::kMillisecond);
        m.in8(0x61);
        if (key_waiting(m)) return read_key(m) == 0x011B ? 9 : 1;
    }
}

TEST(ScriptRunner, NowPressesAKeyWhileTheProgramIsBusy)
{
    Rig rig(busy_until_key);
    rig.play("wait:2s now:Esc");
    EXPECT_TRUE(rig.session.ended());
    EXPECT_EQ(rig.session.exit_code(), 9);
    EXPECT_GE(rig.now(), 2 * kSecond);
    EXPECT_LT(rig.now(), 2 * kSecond + 100 * machine::kMillisecond);
}

TEST(ScriptRunner, RunsToTheNextWaitStopAtTheRunLimit)
{
    const machine::Nanos limit = machine::kMinute;
    Rig busy(busy_until_key);
    ScriptResult r = busy.play("", limit);
    EXPECT_TRUE(r.run_limit_reached);
    EXPECT_EQ(r.message, "stopped after the last token: the program ran 1m of virtual time without waiting for a key "
                         "(--run-limit)");
    EXPECT_GE(busy.now(), limit);
    EXPECT_LT(busy.now(), limit + 10 * machine::kMillisecond);
    EXPECT_FALSE(busy.session.ended());

    Rig looked(busy_until_key);
    r = looked.play("screen", limit);
    EXPECT_TRUE(r.run_limit_reached);
    EXPECT_EQ(lines(looked.printed.str()).at(0), "RUNNING") << "the screen is printed at the limit";
    EXPECT_LT(looked.now(), limit + 10 * machine::kMillisecond) << "the end of the script runs no second limit";

    Rig watched(busy_until_key);
    EXPECT_FALSE(watched.play("wait:90s now:Esc", limit).run_limit_reached);
    EXPECT_EQ(watched.session.exit_code(), 9) << "a wait: is not bounded, and a program that ends is not stopped";

    Rig waiting(typist);
    EXPECT_FALSE(waiting.play("\"ab\" screen", limit).run_limit_reached);
}

// After each key reads sector 1 of drive A and shows the diskette status and the sector's first byte.
int sector_reader(Machine& m)
{
    show(m, 0, "READER");
    for (;;) {
        read_key(m);
        machine::Registers r;
        r.ah = 0x02;
        r.al = 1;
        r.cx = 0x0001;
        r.dx = 0x0000;
        r.es = 0x2000;
        r.bx = 0;
        m.interrupt(0x13, r);
        char line[16];
        std::snprintf(line, sizeof line, "%02X %02X", r.ah, m.read8(0x2000, 0));
        show(m, 1, line);
    }
}

std::filesystem::path image_file(const std::string& name, std::uint8_t first_byte)
{
    // Of this process alone: other builds run the same tests at the same time.
    const auto path = std::filesystem::temp_directory_path() /
                      ("pcdiag-script-runner-" + std::to_string(getpid()) + "-" + name);
    std::string bytes(1'474'560, '\0');
    bytes[0] = static_cast<char>(first_byte);
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

TEST(ScriptRunner, SwapsTheDisketteAtTheNextWaitWithTheChangeLineSet)
{
    const auto work = image_file("work.img", 0x5A);
    Rig rig(sector_reader);
    const ScriptResult r = rig.play("Enter screen insert:A=" + work.string() + " Enter screen Enter screen eject:A "
                                    "Enter screen");
    EXPECT_FALSE(r.step_failed);
    const std::vector<std::string> printed = lines(rig.printed.str());
    ASSERT_EQ(printed.size(), 100u);
    EXPECT_EQ(printed[1], "00 F6") << "the blank medium the machine started with";
    EXPECT_EQ(printed[26], "06 F6") << "the first access after the swap reports the change, as the drive's line says";
    EXPECT_EQ(printed[51], "00 5A") << "then the new medium reads";
    EXPECT_EQ(printed[76], "80 5A") << "an empty drive times out";
    std::filesystem::remove(work);
}

TEST(ScriptRunner, SwapOfAnImageThatWentAwayStopsTheScript)
{
    const auto gone = image_file("gone.img", 0);
    std::filesystem::remove(gone);
    Rig rig(sector_reader);
    const ScriptResult r = rig.play("Enter\ninsert:B=" + gone.string() + " screen");
    ASSERT_TRUE(r.step_failed);
    EXPECT_EQ(r.step_failed->line, 2);
    EXPECT_EQ(r.step_failed->token, "insert:B=" + gone.string());
    EXPECT_EQ(r.step_failed->reason, "cannot open disk image '" + gone.string() + "': No such file or directory");
    EXPECT_EQ(rig.printed.str(), "") << "nothing after the failed swap is played";
    EXPECT_TRUE(rig.session.machine().floppy(1).has_medium()) << "the drive keeps what it held";
}

TEST(ScriptRunner, PowerCycleBootsTheProgramAgainWithRamCleared)
{
    int boots = 0;
    Rig rig([&boots](Machine& m) {
        ++boots;
        const bool kept = m.read8(0x2000, 0) == 0xA5;
        m.write8(0x2000, 0, 0xA5);
        show(m, 0, "BOOT " + std::to_string(boots) + (kept ? " RAM KEPT" : " RAM CLEAR"));
        read_key(m);
        return 0;
    });
    const ScriptResult r = rig.play("screen power-cycle screen");
    EXPECT_FALSE(r.until_failed);
    const std::vector<std::string> printed = lines(rig.printed.str());
    ASSERT_EQ(printed.size(), 50u);
    EXPECT_EQ(printed[0], "BOOT 1 RAM CLEAR");
    EXPECT_EQ(printed[25], "BOOT 2 RAM CLEAR");
}

} // namespace
} // namespace console
