/*
 * Exercises the tick count, the clock services and the two clock interrupts by raising interrupts
 * on a whole emulated machine and checking registers, BIOS data, CMOS bytes and port writes
 * afterwards. Tests that need no host turn build a Machine, call post() to install the handlers,
 * then let emulated time run with wait(). Those about a program that gives way to the host go
 * through a Session, where the test advances time from outside. Expected values follow from the
 * starting time each profile fixes, so results don't hang on the real time of day.
 */
#include "machine/bios/time_bios.h"

#include <functional>
#include <utility>

#include <gtest/gtest.h>

#include "machine/assembly/machine.h"
#include "machine/bios/bios.h"
#include "machine/bios/data_area.h"
#include "machine/devices/cmos_rtc.h"
#include "machine/devices/pit.h"
#include "testkit/session.h"

namespace machine {
namespace {

// One period of the timer at its full divisor of 65536, about 54.9 ms. Multiplying before the
// integer division keeps the fraction of a second that dividing first would lose.
constexpr Nanos kTick = 65536ull * kSecond / Pit::kInputHz;

Profile starting_at(DateTime t)
{
    Profile p;
    p.clock.start = t;
    return p;
}

// Returns the registers as the handler left them, so a test reads both the answer and the carry
// flag from the result.
Registers int1a(Machine& m, std::uint8_t ah, std::uint16_t cx = 0, std::uint16_t dx = 0)
{
    Registers r;
    r.ah = ah;
    r.cx = cx;
    r.dx = dx;
    m.interrupt(0x1A, r);
    return r;
}

std::uint32_t ticks_of(const Registers& r) { return static_cast<std::uint32_t>(r.cx) << 16 | r.dx; }

// Looks at memory directly because reading the midnight flag through AH=00h would clear it.
std::uint8_t bda_byte(Machine& m, std::uint16_t offset) { return m.memory().peek(bda::kBase + offset); }

// A program waiting for a key, which does what the test hands it each time the host gives it its turn.
struct WaitingProgram {
    explicit WaitingProgram(const Profile& p)
        : session(p, [this](Machine& m) {
              for (;;) {
                  // The exchange empties the job before running it, so each job runs once and a
                  // later turn without a new one goes straight back to idle.
                  if (job) std::exchange(job, nullptr)(m);
                  m.idle();
              }
              // Never reached, as the loop has no exit; it gives the lambda its int return type.
              return 0;
          })
    {
        session.run_until_idle();
    }
    Registers int1a(std::uint8_t ah)
    {
        Registers r;
        // The job holds a reference to the local r, so it has to run before this method returns;
        // the run to the next idle sees to that. The name is qualified because this member hides
        // the free function.
        job = [&](Machine& m) { r = machine::int1a(m, ah); };
        session.run_until_idle();
        return r;
    }

    // Declared ahead of the session so that it is built first and destroyed last, since the
    // session's program looks at it on every turn.
    std::function<void(Machine&)> job;
    testkit::Session session;
};

TEST(TimeBios, TickCountStartsAtTheClocksTimeOfDay)
{
    struct Case {
        DateTime start;
        std::uint32_t ticks;
    };
    // Each count is seconds since midnight * 1573040 / 86400, rounded down. For 09:00 that is
    // 32400 * 1573040 / 86400 = 589890; for 23:59:59 it is 1573021.8, hence 1573021.
    const Case cases[] = {
        {{.year = 1995, .month = 1, .day = 2}, 0},
        {{.year = 1995, .month = 1, .day = 2, .hour = 9}, 589'890},
        {{.year = 1995, .month = 1, .day = 2, .hour = 12}, 786'520},
        {{.year = 1995, .month = 1, .day = 2, .hour = 23, .minute = 59, .second = 59}, 1'573'021},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ticks);
        Machine m{starting_at(c.start)};
        m.post();
        const Registers r = int1a(m, 0x00);
        EXPECT_EQ(ticks_of(r), c.ticks);
        EXPECT_EQ(r.al, 0);
        EXPECT_FALSE(r.cf());
    }
}

TEST(TimeBios, TickCountRunsADayWrapsAtMidnightAndFlagsIt)
{
    WaitingProgram p(starting_at({.year = 1995, .month = 1, .day = 2, .hour = 9}));
    EXPECT_EQ(ticks_of(p.int1a(0x00)), 589'890u);

    p.session.advance(24 * kHour);
    const Registers next_day = p.int1a(0x00);
    EXPECT_EQ(next_day.al, 1) << "midnight has passed since the last read";
    // The timer's 1193182/65536 Hz gives 1573042.7 ticks a day, the 1800B0h a BIOS day has and 2.7 more.
    EXPECT_GE(ticks_of(next_day), 589'892u);
    EXPECT_LE(ticks_of(next_day), 589'893u);
    EXPECT_EQ(p.int1a(0x00).al, 0) << "the read cleared the flag";

    const Registers time = p.int1a(0x02);
    EXPECT_EQ(time.cx, 0x0900);
    EXPECT_EQ(time.dh, 0x00);
    // DH is the month and DL the day, so 0103h is January 3: the clock chip carried its own date
    // over midnight.
    EXPECT_EQ(p.int1a(0x04).dx, 0x0103);
}

TEST(TimeBios, SettingTheTickCountClearsTheMidnightFlag)
{
    Machine m{starting_at({.year = 1995, .month = 1, .day = 2, .hour = 23, .minute = 59, .second = 59})};
    m.post();
    // The count starts at 1573021 and needs 19 more ticks to wrap, about 1.04 s, so two seconds
    // surely cross midnight.
    m.wait(2 * kSecond);
    ASSERT_EQ(bda_byte(m, bda::kMidnightFlag), 1);
    int1a(m, 0x01, 0x0012, 0x0000);
    EXPECT_EQ(bda_byte(m, bda::kMidnightFlag), 0);
    m.wait(20 * kTick);
    const Registers r = int1a(m, 0x00);
    EXPECT_EQ(r.cx, 0x0012);
    // Whether a 21st tick falls within the wait depends on how far into a period the set came.
    EXPECT_GE(r.dx, 20);
    EXPECT_LE(r.dx, 21);
    EXPECT_EQ(r.al, 0);
}

TEST(TimeBios, SetTheClockThenReadIt)
{
    Machine m{starting_at({.year = 1995, .month = 1, .day = 2, .hour = 9})};
    m.post();
    m.wait(kSecond);
    const std::uint32_t ticks = ticks_of(int1a(m, 0x00));
    const Nanos before = m.clock().now();

    // CH:CL is 23:59 and DH is 58 seconds, two seconds short of midnight; with the date set next
    // to December 31, one carry has to run through every field.
    Registers set = int1a(m, 0x03, 0x2359, 0x5800);
    EXPECT_FALSE(set.cf());
    set = int1a(m, 0x05, 0x1993, 0x1231);
    EXPECT_FALSE(set.cf());
    EXPECT_EQ(ticks_of(int1a(m, 0x00)), ticks) << "the time of day in ticks is the BIOS's own count";
    EXPECT_LT(m.clock().now() - before, kMillisecond) << "the machine's time moves only by the calls' cost";

    Registers time = int1a(m, 0x02);
    EXPECT_FALSE(time.cf());
    EXPECT_EQ(time.cx, 0x2359);
    EXPECT_EQ(time.dx, 0x5800);
    Registers date = int1a(m, 0x04);
    EXPECT_FALSE(date.cf());
    EXPECT_EQ(date.cx, 0x1993);
    EXPECT_EQ(date.dx, 0x1231);

    // 48 ticks are about 2.6 s, enough to take 58 seconds past the minute.
    m.wait(48 * kTick); // what the carry test waits
    date = int1a(m, 0x04);
    EXPECT_EQ(date.cx, 0x1994);
    EXPECT_EQ(date.dx, 0x0101);
    time = int1a(m, 0x02);
    EXPECT_EQ(time.cx, 0x0000);

    int1a(m, 0x03, 0x1200, 0x0001);
    EXPECT_EQ(int1a(m, 0x02).dl, 1) << "the daylight-saving bit is kept";
    // Comparing the whole register also shows that the SET bit, which holds updates during the
    // write, was dropped again and that no interrupt enable came on.
    EXPECT_EQ(m.cmos().byte(CmosRtc::kStatusB), CmosRtc::kHours24 | 0x01);
}

TEST(TimeBios, SettingTheClockStartsAStoppedOne)
{
    Machine m{Profile{}};
    m.post();
    m.out8(0x70, 0x0A);
    m.out8(0x71, 0x70); // divider held
    int1a(m, 0x03, 0x1000, 0x0000);
    // The divider bits read 70h instead of 20h, so make_running() writes 26h before the time is
    // set.
    EXPECT_EQ(m.cmos().byte(CmosRtc::kStatusA), 0x26);
    m.wait(2 * kSecond);
    EXPECT_EQ(int1a(m, 0x02).cx, 0x1000);
    EXPECT_GE(int1a(m, 0x02).dh, 0x01);
}

TEST(TimeBios, TimerTickRunsTheUserHookAndStopsTheFloppyMotorOnTime)
{
    Machine m{Profile{}};
    m.post();
    int hooks = 0;
    m.code().map({0x2000, 0x0010}, "tick hook", [&](Registers&) { ++hooks; }, 1);
    m.set_vector(0x1C, {0x2000, 0x0010});
    m.memory().poke(bda::kBase + bda::kFloppyMotorTimeout, 2);
    m.memory().poke(bda::kBase + bda::kFloppyMotor, 0x81); // motor A on, last operation a write
    // Tracing starts after post(), so the writes counted below are those of the ticks alone.
    m.ports().set_tracing(true);

    // The extra half period keeps the checks that follow away from the edge of a tick.
    m.wait(kTick + kTick / 2);
    EXPECT_EQ(hooks, 1);
    EXPECT_EQ(bda_byte(m, bda::kFloppyMotorTimeout), 1);
    EXPECT_EQ(bda_byte(m, bda::kFloppyMotor), 0x81);
    m.wait(kTick);
    EXPECT_EQ(hooks, 2);
    EXPECT_EQ(bda_byte(m, bda::kFloppyMotorTimeout), 0);
    // The second tick finds 1 left, so it masks 81h with F0h: the motor bit goes and the
    // last-operation bit stays.
    EXPECT_EQ(bda_byte(m, bda::kFloppyMotor), 0x80);
    m.wait(3 * kTick);
    EXPECT_EQ(hooks, 5);
    int motor_writes = 0;
    for (const auto& a : m.ports().trace())
        if (a.port == 0x3F2 && a.write) {
            ++motor_writes;
            EXPECT_EQ(a.value, 0x0C);
        }
    // Once the time-out is 0 the handler skips the motor step, so the three later ticks write
    // nothing more.
    EXPECT_EQ(motor_writes, 1);
    EXPECT_EQ(m.pic().isr(Pic::kMaster), 0) << "every tick was acknowledged";
}

TEST(TimeBios, StartRepairsABadChecksumAndClearsTheShutdownCode)
{
    Machine m{Profile{}};
    m.post();
    CmosRtc& cmos = m.cmos();
    cmos.set_byte(CmosRtc::kHardDiskTypes, 0xC0);
    cmos.store_checksum();
    // Changed after the checksum was stored; the hard disk type survives the next start only if
    // the sum still counts as good.
    cmos.set_byte(CmosRtc::kShutdownCode, 0x0A);
    cmos.set_byte(CmosRtc::kStatusB, CmosRtc::kPie | CmosRtc::kUie | CmosRtc::kHours24);
    m.post();
    EXPECT_EQ(cmos.byte(CmosRtc::kHardDiskTypes), 0xC0) << "a change with its checksum is the setup's choice";
    EXPECT_EQ(cmos.byte(CmosRtc::kDiagnosticStatus), 0x00);
    EXPECT_EQ(cmos.byte(CmosRtc::kShutdownCode), 0x00);
    EXPECT_EQ(cmos.byte(CmosRtc::kStatusB), CmosRtc::kHours24);

    cmos.set_byte(CmosRtc::kChecksumHigh, 0xFF);
    cmos.set_byte(CmosRtc::kChecksumLow, 0xFF);
    m.post();
    EXPECT_TRUE(cmos.checksum_good());
    EXPECT_EQ(cmos.byte(CmosRtc::kHardDiskTypes), 0x20) << "the setup defaults are back";
    EXPECT_EQ(cmos.byte(CmosRtc::kDiagnosticStatus), CmosRtc::kChecksumBad);
}

TEST(TimeBios, ClockInterruptAcknowledgesTheChipAndPassesTheAlarmOn)
{
    Machine m{starting_at({.year = 1995, .month = 1, .day = 2, .hour = 9})};
    m.post();
    int alarms = 0;
    m.code().map({0x2000, 0x0020}, "alarm", [&](Registers&) { ++alarms; }, 1);
    m.set_vector(0x4A, {0x2000, 0x0020});
    const auto write = [&](std::uint8_t index, std::uint8_t v) {
        m.out8(0x70, index);
        m.out8(0x71, v);
    };

    // Only the update interrupt is enabled, so the handler's test of flags against enables finds
    // no alarm to pass on.
    write(CmosRtc::kStatusB, CmosRtc::kUie | CmosRtc::kHours24);
    m.wait(3 * kSecond);
    EXPECT_EQ(alarms, 0) << "an update interrupt is no alarm";
    EXPECT_EQ(m.cmos().byte(CmosRtc::kStatusC) & CmosRtc::kIrqf, 0) << "INT 70h read status C";

    write(CmosRtc::kSecondsAlarm, 0x05);
    // Values with the top two bits set match any minute or hour, so the alarm fires whenever the
    // seconds reach 05. The clock stands near 09:00:03, and the next three seconds pass that point
    // once.
    write(CmosRtc::kMinutesAlarm, 0xC0);
    write(CmosRtc::kHoursAlarm, 0xC0);
    write(CmosRtc::kStatusB, CmosRtc::kAie | CmosRtc::kHours24);
    m.wait(3 * kSecond);
    EXPECT_EQ(alarms, 1);
    // IRQ 8 comes through the slave controller, so both controllers need their own end of
    // interrupt.
    EXPECT_EQ(m.pic().isr(Pic::kSlave), 0);
    EXPECT_EQ(m.pic().isr(Pic::kMaster), 0);
}

TEST(TimeBios, OtherFunctionsAnswerCarryUnlessAnAreaAddedThem)
{
    Machine m{Profile{}};
    m.post();
    EXPECT_TRUE(int1a(m, 0x06).cf());
    EXPECT_TRUE(int1a(m, 0xB1).cf());
    // Registering after post() works because the handler looks the function up at each call.
    m.bios().time().add_service(0xB1, [](Registers& r) {
        r.ah = 0x00;
        r.set_cf(false);
    });
    const Registers r = int1a(m, 0xB1);
    EXPECT_FALSE(r.cf());
    EXPECT_EQ(r.ah, 0x00);
}

// A terminal paces the program's waits on the tick count to the wall clock; busy work between two reads of the
// count makes the reads no wait.
TEST(TimeBios, WaitsOnTheTickCountAreWaitsTheHostMayPace)
{
    struct Case {
        const char* way;
        std::function<void(Machine&)> between_reads;
        bool a_wait;
    };
    const std::vector<Case> cases = {
        {"halting", [](Machine& m) { m.halt(); }, true},
        {"polling", [](Machine&) {}, true},
        {"a counted loop between", [](Machine& m) { m.busy_loop(0x1000); }, false},
        {"a port between", [](Machine& m) { m.in8(0x61); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.way);
        testkit::Session s(Profile{}, [&c](Machine& m) {
            // The count moves only when the timer interrupt gets through, so interrupts must be
            // on.
            m.cpu().sti();
            const std::uint32_t start = ticks_of(int1a(m, 0x00));
            do c.between_reads(m);
            while (ticks_of(int1a(m, 0x00)) - start < 18);
            return 1;
        });
        s.runner().set_paced(true);
        if (!c.a_wait) {
            // Reads with work between them don't count as waiting, so the program runs through its
            // 18 ticks in one go, even when paced.
            EXPECT_EQ(s.run_until_idle(), RunStop::Ended);
            continue;
        }
        // The paced program stops short of its 18 ticks, which take about 0.99 s, and goes on only
        // as the host advances time: 500 ms is too little, 1100 ms enough.
        EXPECT_EQ(s.run_until_idle(), RunStop::Idle);
        EXPECT_LT(s.machine().clock().now(), 18 * kTick);
        s.advance(500 * kMillisecond);
        EXPECT_FALSE(s.ended()) << "half of the second has passed";
        s.advance(600 * kMillisecond);
        EXPECT_TRUE(s.ended());
    }
}

} // namespace
} // namespace machine
