/*
 * Drives the CMOS clock chip in three settings and checks what a program would read back. Most
 * tests wrap a bare chip and a private clock in `Rtc`, reach the registers through ports 70h and
 * 71h, and move virtual time by hand, so that updates, alarms and interrupt edges fall at known
 * microseconds. Tests on the `CmosFile` fixture save to and load from a folder of their own, which
 * is emptied before and removed after the test. Two tests go through a whole `Machine`, where port
 * accesses cost time and the machine itself keeps the file.
 */
#include "machine/devices/cmos_rtc.h"

#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "machine/assembly/machine.h"

namespace machine {
namespace {

// Everything but the start moment stays at the profile's defaults, so a test that also needs other
// hardware changes the returned copy before it builds the chip.
Profile starting_at(DateTime t)
{
    Profile p;
    p.clock.start = t;
    return p;
}

// The chip on its own, with a probe on its interrupt output; time passes only when the test says so.
struct Rtc {
    // The handler compares with the old level before it stores the new one, so a repeated high
    // call counts as no new edge. It captures `this`, which holds because `CmosRtc` cannot be
    // copied and so neither can this struct.
    explicit Rtc(const Profile& p = Profile{}) : rtc(clock, p)
    {
        rtc.irq8 = [this](bool level) {
            if (level && !line) ++rising_edges;
            line = level;
        };
    }
    // Has the side effects of a real read: it moves the index, sets the NMI mask from bit 7 of
    // `index`, and clears the flags when the register is status C. Use `rtc.byte` to look without
    // clearing.
    std::uint8_t read(int index)
    {
        rtc.out8(0x70, static_cast<std::uint8_t>(index));
        return rtc.in8(0x71);
    }
    void write(int index, std::uint8_t v)
    {
        rtc.out8(0x70, static_cast<std::uint8_t>(index));
        rtc.out8(0x71, v);
    }
    void pass(Nanos d) { clock.advance_quietly(d); }
    bool uip() { return read(CmosRtc::kStatusA) & CmosRtc::kUip; }
    // Century, year, month, day, weekday, hours, minutes, seconds: the order a reader writes a date in.
    std::array<std::uint8_t, 8> moment()
    {
        // Braced initialisers are evaluated left to right, and no virtual time passes between the
        // reads, so the eight bytes belong to one moment even just before an update.
        return {read(CmosRtc::kCentury), read(CmosRtc::kYear),      read(CmosRtc::kMonth),
                read(CmosRtc::kDayOfMonth), read(CmosRtc::kDayOfWeek), read(CmosRtc::kHours),
                read(CmosRtc::kMinutes),    read(CmosRtc::kSeconds)};
    }

    // `clock` has to stay above `rtc`: members are built in declaration order and destroyed in
    // reverse, and the chip holds a reference to the clock for its whole life.
    Clock clock;
    CmosRtc rtc;
    bool line = false;
    int rising_edges = 0;
};

using Moment = std::array<std::uint8_t, 8>;

TEST(CmosRtc, FreshBatteryHoldsTheStartMomentAndTheMachinesConfiguration)
{
    struct Case {
        const char* what;
        std::function<void(Profile&)> change;
        std::uint8_t floppies, disks, disk_c_extended, disk_d_extended, equipment;
        std::uint16_t extended_kb;
    };
    // Drive types are packed two to a byte with the first drive in the high half: 0x44 is type 4
    // twice, 0x31 is 720K (3) then 360K (1). Hard disks pack the same way, so 0x20 is type 2 for C
    // and nothing for D. Equipment bit 0 says there are floppies and bits 7-6 hold their number
    // less one, so two drives give 0x41 and one gives 0x01.
    const Case cases[] = {
        {"the generic healthy PC: two 1.44M drives, a 615/4/17 disk (type 2)", [](Profile&) {}, 0x44, 0x20, 0, 0,
         0x41, 15360},
        {"720K and 360K drives, types 12 and 47, memory past the 16-bit field",
         [](Profile& p) {
             p.floppy[0].type = FloppyType::K720;
             p.floppy[1].type = FloppyType::K360;
             p.hard_disk[0] = {.present = true, .cylinders = 855, .heads = 7, .sectors = 17};
             // Type 47 does not fit in four bits. The low half of 12h therefore holds 0xF as an
             // escape and 1Ah holds the real 47, while type 12 for C fits as 0xC and leaves 19h at
             // 0.
             p.hard_disk[1] = {.present = true, .cylinders = 1000, .heads = 16, .sectors = 63};
             // 65536 is one more than 16 bits can hold. The registers must stop at 0xFFFF, since a
             // plain cut to 16 bits would report no extended memory.
             p.memory.extended_kb = 65536;
         },
         0x31, 0xCF, 0, 47, 0x41, 0xFFFF},
        {"one 1.2M drive and no hard disk",
         [](Profile& p) {
             p.floppy[0].type = FloppyType::M1_2;
             p.floppy[1].type = FloppyType::None;
             p.hard_disk[0].present = false;
             p.memory.base_kb = 512;
             p.memory.extended_kb = 0;
         },
         0x20, 0x00, 0, 0, 0x01, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Profile p = starting_at({.year = 1995, .month = 1, .day = 2, .hour = 9, .minute = 8, .second = 7});
        c.change(p);
        Rtc t(p);
        EXPECT_EQ(t.moment(), (Moment{0x19, 0x95, 0x01, 0x02, 0x02, 0x09, 0x08, 0x07})) << "Monday is day 2";
        EXPECT_EQ(t.read(CmosRtc::kStatusA), 0x26);
        EXPECT_EQ(t.read(CmosRtc::kStatusB), 0x02) << "BCD, 24-hour";
        EXPECT_EQ(t.read(CmosRtc::kStatusD), 0x80);
        EXPECT_EQ(t.read(CmosRtc::kShutdownCode), 0);
        EXPECT_EQ(t.read(CmosRtc::kFloppyTypes), c.floppies);
        EXPECT_EQ(t.read(CmosRtc::kHardDiskTypes), c.disks);
        EXPECT_EQ(t.read(0x19), c.disk_c_extended);
        EXPECT_EQ(t.read(0x1A), c.disk_d_extended);
        EXPECT_EQ(t.read(CmosRtc::kEquipment), c.equipment);
        // Low byte first. The two reads may run in either order, which does no harm because each
        // selects its own index.
        EXPECT_EQ(t.read(0x15) | t.read(0x16) << 8, p.memory.base_kb);
        EXPECT_EQ(t.read(0x17) | t.read(0x18) << 8, c.extended_kb);
        EXPECT_EQ(t.read(0x30) | t.read(0x31) << 8, c.extended_kb);
        // The sum covers 30 bytes, at most 30 * 255 = 7650, so it fits in 16 bits without masking.
        // It is stored high byte first (2Eh), the reverse of the memory sizes above.
        int sum = 0;
        for (int i = 0x10; i <= 0x2D; ++i) sum += t.read(i);
        EXPECT_EQ(t.read(0x2E) << 8 | t.read(0x2F), sum);
        EXPECT_TRUE(t.rtc.checksum_good());
    }
}

// Expected values are BCD in the order of `moment()`. The last case passes in a single step: 364
// days reach 1 January 1996, 366 more 1 January 1997, and the remaining 70 end on 12 March. 800 is
// 114 weeks and 2 days, so Monday (2) becomes Wednesday (4), and 3661 s turns 09:00:00 into
// 10:01:01.
TEST(CmosRtc, TimeAndDateRollOver)
{
    struct Case {
        const char* what;
        DateTime start;
        Nanos after;
        Moment expected;
    };
    const Case cases[] = {
        {"an hour", {.year = 1995, .month = 1, .day = 2, .hour = 10, .minute = 59, .second = 59}, kSecond,
         {0x19, 0x95, 0x01, 0x02, 0x02, 0x11, 0x00, 0x00}},
        {"midnight", {.year = 1995, .month = 1, .day = 2, .hour = 23, .minute = 59, .second = 59}, kSecond,
         {0x19, 0x95, 0x01, 0x03, 0x03, 0x00, 0x00, 0x00}},
        {"Saturday to Sunday", {.year = 1995, .month = 1, .day = 7, .hour = 23, .minute = 59, .second = 59}, kSecond,
         {0x19, 0x95, 0x01, 0x08, 0x01, 0x00, 0x00, 0x00}},
        {"a 30-day month", {.year = 1995, .month = 4, .day = 30, .hour = 23, .minute = 59, .second = 59}, kSecond,
         {0x19, 0x95, 0x05, 0x01, 0x02, 0x00, 0x00, 0x00}},
        {"February of a common year", {.year = 1995, .month = 2, .day = 28, .hour = 23, .minute = 59, .second = 59},
         kSecond, {0x19, 0x95, 0x03, 0x01, 0x04, 0x00, 0x00, 0x00}},
        {"February of a leap year has a 29th",
         {.year = 1996, .month = 2, .day = 28, .hour = 23, .minute = 59, .second = 59}, kSecond,
         {0x19, 0x96, 0x02, 0x29, 0x05, 0x00, 0x00, 0x00}},
        {"and ends after it", {.year = 1996, .month = 2, .day = 29, .hour = 23, .minute = 59, .second = 59}, kSecond,
         {0x19, 0x96, 0x03, 0x01, 0x06, 0x00, 0x00, 0x00}},
        {"2000 is a leap year", {.year = 2000, .month = 2, .day = 28, .hour = 23, .minute = 59, .second = 59},
         kSecond, {0x20, 0x00, 0x02, 0x29, 0x03, 0x00, 0x00, 0x00}},
        {"year end", {.year = 1993, .month = 12, .day = 31, .hour = 23, .minute = 59, .second = 59}, kSecond,
         {0x19, 0x94, 0x01, 0x01, 0x07, 0x00, 0x00, 0x00}},
        {"the century carries with the year",
         {.year = 1999, .month = 12, .day = 31, .hour = 23, .minute = 59, .second = 58}, 2 * kSecond,
         {0x20, 0x00, 0x01, 0x01, 0x07, 0x00, 0x00, 0x00}},
        {"800 days and an hour, a leap day among them", {.year = 1995, .month = 1, .day = 2, .hour = 9},
         800 * 24 * kHour + 3661 * kSecond, {0x19, 0x97, 0x03, 0x12, 0x04, 0x10, 0x01, 0x01}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Rtc t(starting_at(c.start));
        t.pass(c.after);
        EXPECT_EQ(t.moment(), c.expected);
    }
}

// The clock counts in the form register B gives it; the century byte stays BCD, being the firmware's.
TEST(CmosRtc, CountsInTheRegisterFormatTheProgramChose)
{
    struct Case {
        const char* what;
        std::uint8_t mode;                            // register B without SET
        std::array<std::uint8_t, 6> before, after;    // hours, minutes, seconds, day, month, year
        std::uint8_t century_after;
    };
    // In 12-hour form bit 7 marks PM on top of the BCD hour: 0x92 is 12 PM, 0x81 is 1 PM, and
    // midnight is 0x12 with the bit clear. In the last case the invalid 99 seconds becomes 00 with
    // one minute carried, not 40 seconds of the next minute.
    const Case cases[] = {
        {"12-hour: 11:59:59 AM becomes 12 PM", 0x00, {0x11, 0x59, 0x59, 0x02, 0x01, 0x95},
         {0x92, 0x00, 0x00, 0x02, 0x01, 0x95}, 0x19},
        {"12-hour: 12:59:59 PM becomes 1 PM", 0x00, {0x92, 0x59, 0x59, 0x02, 0x01, 0x95},
         {0x81, 0x00, 0x00, 0x02, 0x01, 0x95}, 0x19},
        {"12-hour: 11:59:59 PM becomes 12 AM of the next day", 0x00, {0x91, 0x59, 0x59, 0x02, 0x01, 0x95},
         {0x12, 0x00, 0x00, 0x03, 0x01, 0x95}, 0x19},
        {"binary, 24-hour: the last second of 1999", CmosRtc::kBinary | CmosRtc::kHours24,
         {23, 59, 59, 31, 12, 99}, {0, 0, 0, 1, 1, 0}, 0x20},
        {"BCD seconds past 59 carry at the next update", CmosRtc::kHours24, {0x10, 0x20, 0x99, 0x02, 0x01, 0x95},
         {0x10, 0x21, 0x00, 0x02, 0x01, 0x95}, 0x19},
    };
    const int regs[] = {CmosRtc::kHours, CmosRtc::kMinutes, CmosRtc::kSeconds,
                        CmosRtc::kDayOfMonth, CmosRtc::kMonth, CmosRtc::kYear};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Rtc t;
        // The mode goes in first so that the values that follow are already in the chosen format,
        // and SET keeps updates away until the whole time is written. Releasing SET leaves the
        // divider's phase alone, so the one second passed below holds exactly one update.
        t.write(CmosRtc::kStatusB, static_cast<std::uint8_t>(CmosRtc::kSet | c.mode));
        for (int i = 0; i < 6; ++i) t.write(regs[i], c.before[static_cast<std::size_t>(i)]);
        t.write(CmosRtc::kStatusB, c.mode);
        t.pass(kSecond);
        for (int i = 0; i < 6; ++i) EXPECT_EQ(t.read(regs[i]), c.after[static_cast<std::size_t>(i)]) << "register " << regs[i];
        EXPECT_EQ(t.read(CmosRtc::kCentury), c.century_after);
    }
}

TEST(CmosRtc, UpdateInProgressRisesBeforeEachUpdate)
{
    Rtc t; // the first update comes one second after power-on
    // Stops at 999,755 us, one microsecond before the 244 us window opens. The next step lands at
    // 999,757 us, inside it, and the third at 1,000,001 us, just past the update.
    t.pass(kSecond - CmosRtc::kUpdateWarning - kMicrosecond);
    EXPECT_FALSE(t.uip());
    t.pass(2 * kMicrosecond);
    EXPECT_TRUE(t.uip());
    EXPECT_EQ(t.read(CmosRtc::kSeconds), 0x00) << "the update has not happened yet";
    t.pass(CmosRtc::kUpdateWarning);
    EXPECT_FALSE(t.uip());
    EXPECT_EQ(t.read(CmosRtc::kSeconds), 0x01);

    // SET holds the clock: no update, no update-in-progress; let go, it counts on at its old pace.
    t.write(CmosRtc::kStatusB, CmosRtc::kSet | CmosRtc::kHours24);
    // Each look comes 99 us before a whole second, where the bit would be high if the clock were
    // counting, so a low bit here is the work of SET. After the release the same spot shows it
    // high, which proves the divider kept its phase.
    for (int i = 0; i < 3; ++i) {
        t.pass(kSecond - 100 * kMicrosecond);
        EXPECT_FALSE(t.uip());
        t.pass(100 * kMicrosecond);
    }
    EXPECT_EQ(t.read(CmosRtc::kSeconds), 0x01);
    t.write(CmosRtc::kStatusB, CmosRtc::kHours24);
    t.pass(kSecond - 100 * kMicrosecond);
    EXPECT_TRUE(t.uip());
    t.pass(100 * kMicrosecond);
    EXPECT_EQ(t.read(CmosRtc::kSeconds), 0x02);
}

TEST(CmosRtc, AHeldDividerStopsTheClockAndStartsHalfASecondAfterItIsLetGo)
{
    Rtc t;
    // Bits 6-4 are 111, which holds the divider, with the rate bits left at 6. The extra
    // millisecond below puts the release at 5.001 s, off the old whole-second grid, so the update
    // expected at 5.501 s can only come from a restarted chain.
    t.write(CmosRtc::kStatusA, 0x76);
    t.pass(5 * kSecond + kMillisecond);
    EXPECT_EQ(t.read(CmosRtc::kSeconds), 0x00);
    EXPECT_FALSE(t.uip());
    t.write(CmosRtc::kStatusA, 0x26);
    t.pass(CmosRtc::kFirstUpdateDelay - kMicrosecond);
    EXPECT_EQ(t.read(CmosRtc::kSeconds), 0x00);
    t.pass(kMicrosecond);
    EXPECT_EQ(t.read(CmosRtc::kSeconds), 0x01);
    t.pass(kSecond);
    EXPECT_EQ(t.read(CmosRtc::kSeconds), 0x02);
}

// A program's own poll of bit 7 through the machine's ports, port costs and all, the way a setup program reads
// the clock: it finds the bit high just before the update and low well within its 600 tries.
TEST(CmosRtc, ProgramSeesTheUpdateInProgressThroughThePorts)
{
    Machine m{starting_at({.year = 1995, .month = 1, .day = 2, .hour = 9})};
    // Lands 100 us before the third update, so the bit is already high at the first poll. The loop
    // ends because port reads move virtual time on here, unlike in `Rtc`.
    m.pass_time_to(3 * kSecond - 100 * kMicrosecond);
    m.out8(0x70, 0x0A);
    ASSERT_TRUE(m.in8(0x71) & 0x80);
    int polls = 1;
    while (m.in8(0x71) & 0x80) ++polls;
    EXPECT_LE(polls, 600);
    m.out8(0x70, 0x00);
    EXPECT_EQ(m.in8(0x71), 0x03);
}

TEST(CmosRtc, StatusCFlagsRaiseIrq8WhenEnabledAndAReadClearsThem)
{
    Rtc t;
    // The fresh rate of 1024 Hz has a period of about 977 us, so one edge falls within this
    // millisecond. With PIE off the flag stands alone, without IRQF.
    t.pass(kMillisecond);
    EXPECT_EQ(t.read(CmosRtc::kStatusC), CmosRtc::kPf) << "the periodic rate sets its flag whether enabled or not";
    // The divider bits stay 010, so the update phase is unchanged and 999 ms more reach the first
    // update exactly.
    t.write(CmosRtc::kStatusA, 0x20); // no periodic rate: only the updates and the alarm flag from here on
    t.pass(kSecond - kMillisecond);
    EXPECT_EQ(t.read(CmosRtc::kStatusC), CmosRtc::kUf) << "so does an update";
    EXPECT_EQ(t.rising_edges, 0);
    EXPECT_EQ(t.read(CmosRtc::kStatusC), 0) << "the read cleared it";

    t.write(CmosRtc::kStatusB, CmosRtc::kUie | CmosRtc::kHours24);
    t.pass(kSecond - kMicrosecond);
    EXPECT_FALSE(t.line);
    t.pass(kMicrosecond);
    EXPECT_TRUE(t.line);
    EXPECT_EQ(t.rtc.byte(CmosRtc::kStatusC), CmosRtc::kIrqf | CmosRtc::kUf) << "a look leaves the flags";
    EXPECT_TRUE(t.line);
    EXPECT_EQ(t.read(CmosRtc::kStatusC), CmosRtc::kIrqf | CmosRtc::kUf);
    EXPECT_FALSE(t.line);

    // The alarm: seconds 05, minutes and hours "don't care".
    t.write(CmosRtc::kStatusB, CmosRtc::kAie | CmosRtc::kHours24);
    t.write(CmosRtc::kSecondsAlarm, 0x05);
    // An alarm byte with its top two bits set matches any value, so 0xC0 serves as well as 0xFF.
    // With minutes and hours open, the alarm comes once a minute, at second 05.
    t.write(CmosRtc::kMinutesAlarm, 0xC0);
    t.write(CmosRtc::kHoursAlarm, 0xFF);
    t.pass(2 * kSecond); // 00:00:04
    EXPECT_FALSE(t.line);
    t.pass(kSecond);
    EXPECT_TRUE(t.line);
    // UF is set as well, since updates flag themselves even with UIE off, but it was AF that
    // raised the line.
    EXPECT_EQ(t.read(CmosRtc::kStatusC), CmosRtc::kIrqf | CmosRtc::kAf | CmosRtc::kUf);
    t.pass(59 * kSecond);
    EXPECT_FALSE(t.line);
    t.pass(kSecond);
    EXPECT_TRUE(t.line) << "a minute later it matches again";
    t.read(CmosRtc::kStatusC);
    t.pass(3 * 24 * kHour);
    EXPECT_TRUE(t.line) << "a long stretch without a look still leaves the alarm flagged";
}

TEST(CmosRtc, PeriodicInterruptFollowsTheRate)
{
    struct Case {
        std::uint8_t status_a;
        int per_second;
    };
    for (const Case c : {Case{0x26, 1024}, Case{0x2F, 2}, Case{0x23, 8192}, Case{0x21, 256}, Case{0x20, 0}}) {
        SCOPED_TRACE(c.status_a);
        Rtc t;
        t.write(CmosRtc::kStatusA, c.status_a);
        t.write(CmosRtc::kStatusB, CmosRtc::kPie | CmosRtc::kHours24);
        // 20,000 steps of 50 us make one second. The fastest rate, 8192 Hz, has edges about 122 us
        // apart, so no step holds two of them and none is lost from the count.
        for (int step = 0; step < 20'000; ++step) {
            t.pass(50 * kMicrosecond);
            if (t.line) {
                // This read is also the acknowledge: it clears PF and lets the line fall. Without
                // it the line would stay high and `rising_edges` would stop at 1.
                EXPECT_TRUE(t.read(CmosRtc::kStatusC) & CmosRtc::kPf);
            }
        }
        EXPECT_EQ(t.rising_edges, c.per_second);
    }
}

TEST(CmosRtc, PowerOnResetDropsEnablesAndFlagsAndKeepsTheRest)
{
    Rtc t;
    // 0x08 is the square-wave enable, which RESET must clear along with the three interrupt
    // enables. The 24-hour bit must survive, or the kept hours would be read in the wrong format.
    t.write(CmosRtc::kStatusB, CmosRtc::kPie | CmosRtc::kAie | CmosRtc::kUie | 0x08 | CmosRtc::kHours24);
    t.write(0x3E, 0x5A);
    t.pass(10 * kSecond);
    ASSERT_TRUE(t.line);
    t.rtc.reset();
    EXPECT_FALSE(t.line);
    EXPECT_EQ(t.read(CmosRtc::kStatusB), CmosRtc::kHours24);
    EXPECT_EQ(t.read(CmosRtc::kStatusC), 0);
    EXPECT_EQ(t.read(0x3E), 0x5A);
    EXPECT_EQ(t.read(CmosRtc::kSeconds), 0x10) << "the battery kept the clock going";
}

TEST(CmosRtc, IndexPortMasksNmiAndReadOnlyBitsStayAsTheChipHasThem)
{
    Rtc t;
    std::vector<bool> nmi;
    t.rtc.nmi_mask = [&](bool masked) { nmi.push_back(masked); };
    t.rtc.out8(0x70, 0x8F);
    t.rtc.out8(0x70, 0x8E);
    t.rtc.out8(0x70, 0x0F);
    // Three index writes give two calls, because the handler hears only changes: 0x8F turns the
    // mask on, 0x8E leaves it on, and 0x0F turns it off.
    EXPECT_EQ(nmi, (std::vector<bool>{true, false}));
    EXPECT_EQ(t.rtc.in8(0x70), 0xFF) << "the index port is write-only";

    t.write(CmosRtc::kStatusA, 0xA6);
    EXPECT_EQ(t.read(CmosRtc::kStatusA), 0x26);
    t.write(CmosRtc::kStatusC, 0xF0);
    EXPECT_EQ(t.read(CmosRtc::kStatusC), 0x00);
    t.write(CmosRtc::kStatusD, 0x00);
    EXPECT_EQ(t.read(CmosRtc::kStatusD), 0x80);
    // Starts above the clock and status registers. Each address gets a value of its own and the
    // reads wait until all are written, so two indexes sharing a cell would show. No time passes,
    // so the century byte at 32h is not counted on.
    for (int i = 0x0E; i < 0x80; ++i) t.write(i, static_cast<std::uint8_t>(i ^ 0xA5));
    for (int i = 0x0E; i < 0x80; ++i) EXPECT_EQ(t.read(i), i ^ 0xA5) << i;
    t.write(0x80 | 0x3E, 0x11);
    EXPECT_EQ(t.read(0x3E), 0x11) << "bit 7 of the index is the NMI mask, not part of the index";
}

TEST(CmosRtc, ChecksumAndDefaults)
{
    Rtc t;
    t.write(CmosRtc::kHardDiskTypes, 0xF0);
    // 2Dh is the last byte the checksum covers, so this also checks the end of the range. 3Eh
    // below lies outside it and outside what `load_defaults` restores.
    t.write(0x2D, 0x01);
    EXPECT_FALSE(t.rtc.checksum_good());
    t.rtc.store_checksum();
    EXPECT_TRUE(t.rtc.checksum_good());
    t.write(0x3E, 0x77);
    t.rtc.load_defaults();
    EXPECT_TRUE(t.rtc.checksum_good());
    EXPECT_EQ(t.read(CmosRtc::kHardDiskTypes), 0x20);
    EXPECT_EQ(t.read(0x2D), 0x00);
    EXPECT_EQ(t.read(0x3E), 0x77) << "bytes outside the standard configuration are the maker's";
}

// --- the work folder ---

class CmosFile : public testing::Test {
protected:
    void SetUp() override
    {
        // The test's name keeps the folders of different tests apart, and clearing it first
        // removes what an interrupted run may have left.
        dir_ = std::filesystem::path(testing::TempDir()) /
               ("cmos_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // The name must match the one the machine uses in its work folder, since the last test looks
    // for the machine's own file here.
    std::filesystem::path file() const { return dir_ / "cmos.bin"; }
    MachineFiles work_folder() const
    {
        MachineFiles f;
        f.work_dir = dir_;
        return f;
    }
    // Stream-buffer iterators take the bytes raw, without skipping whitespace. A file that cannot
    // be opened gives an empty vector.
    std::vector<char> contents() const
    {
        std::ifstream in(file(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    void rewrite(const std::vector<char>& bytes) const
    {
        std::ofstream out(file(), std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    std::filesystem::path dir_;
};

// A Thursday, day 5. The hour, minute and second read differently in BCD and binary (0x15 against
// 15), so a mix-up of formats cannot pass unseen.
const Profile kAfternoon = starting_at({.year = 1995, .month = 6, .day = 1, .hour = 15, .minute = 30, .second = 45});

TEST_F(CmosFile, KeepsTheBytesAndStartsTheClockAtTheProfilesMomentAgain)
{
    {
        Rtc t(kAfternoon);
        t.write(0x3E, 0x5A);
        t.write(CmosRtc::kShutdownCode, 0x05);
        t.write(CmosRtc::kHardDiskTypes, 0xF0);
        t.write(CmosRtc::kSecondsAlarm, 0x30);
        t.write(CmosRtc::kStatusB, CmosRtc::kSet | CmosRtc::kBinary | CmosRtc::kHours24);
        // Puts the saved clock at 03:30, far from the profile's 15:30, so the final check can tell
        // a restarted clock from a restored one.
        t.write(CmosRtc::kHours, 3);
        t.write(CmosRtc::kStatusB, CmosRtc::kBinary | CmosRtc::kHours24);
        t.pass(10 * kSecond);
        t.rtc.save(file());
    }
    Rtc t(kAfternoon);
    ASSERT_TRUE(t.rtc.load(file()));
    EXPECT_EQ(t.read(0x3E), 0x5A);
    EXPECT_EQ(t.read(CmosRtc::kShutdownCode), 0x05);
    EXPECT_EQ(t.read(CmosRtc::kHardDiskTypes), 0xF0);
    EXPECT_EQ(t.read(CmosRtc::kSecondsAlarm), 0x30);
    EXPECT_EQ(t.read(CmosRtc::kStatusB), CmosRtc::kBinary | CmosRtc::kHours24);
    EXPECT_EQ(t.moment(), (Moment{0x19, 95, 6, 1, 5, 15, 30, 45})) << "the start moment, in the kept binary form";
}

TEST_F(CmosFile, ADamagedOrForeignFileLeavesAFreshBattery)
{
    struct Case {
        const char* what;
        std::function<void(std::vector<char>&)> damage;
        Profile profile;
    };
    Profile other = kAfternoon;
    other.floppy[1].type = FloppyType::None;
    // The changed byte is 3Eh, with the contents taken to begin 12 bytes into the file. It lies
    // outside 10h-2Dh, so the configuration checksum cannot catch it and the file needs a check of
    // its own. The last case leaves the file intact: only the second floppy differs, which makes
    // byte 10h 0x40 rather than 0x44.
    const Case cases[] = {
        {"empty", [](std::vector<char>& b) { b.clear(); }, kAfternoon},
        {"cut short", [](std::vector<char>& b) { b.pop_back(); }, kAfternoon},
        {"one byte too many", [](std::vector<char>& b) { b.push_back(0); }, kAfternoon},
        {"not a CMOS file", [](std::vector<char>& b) { b[0] = 'X'; }, kAfternoon},
        {"a byte changed", [](std::vector<char>& b) { b[12 + 0x3E] ^= 0x01; }, kAfternoon},
        {"made for another machine", [](std::vector<char>&) {}, other},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        {
            Rtc t(kAfternoon);
            t.write(0x3E, 0x5A);
            t.rtc.save(file());
        }
        auto bytes = contents();
        c.damage(bytes);
        rewrite(bytes);
        Rtc t(c.profile);
        EXPECT_FALSE(t.rtc.load(file()));
        // The saved 5Ah must not appear: a refused file may not leave part of its bytes behind.
        EXPECT_EQ(t.read(0x3E), 0x00);
        EXPECT_TRUE(t.rtc.checksum_good());
        EXPECT_EQ(t.read(CmosRtc::kHours), 0x15);
    }
    std::filesystem::remove(file());
    Rtc t(kAfternoon);
    EXPECT_FALSE(t.rtc.load(file())) << "a missing file is a new battery";
    EXPECT_FALSE(t.rtc.load(dir_)) << "so is a folder in its place";
}

TEST_F(CmosFile, SaveThatCannotWriteSaysWhere)
{
    Rtc t;
    try {
        t.rtc.save(dir_ / "gone" / "cmos.bin");
        FAIL() << "expected an error";
    } catch (const std::runtime_error& e) {
        // The text matters because the library's `filesystem_error` is a `runtime_error` too, so
        // the type alone would not show that `save` reported the failure itself.
        EXPECT_NE(std::string(e.what()).find("cannot write the CMOS file"), std::string::npos) << e.what();
    }
}

// The machine keeps the CMOS through a power cut and, with a work folder, from one run to the next.
TEST_F(CmosFile, MachineKeepsItAcrossPowerCyclesAndRuns)
{
    {
        // The inner block ends this machine before the file is looked for and a second machine is
        // built on the same folder.
        Machine m{kAfternoon, work_folder()};
        m.out8(0x70, 0x3E);
        m.out8(0x71, 0x5A);
        m.pass_time_to(5 * kSecond);
        m.power_cycle();
        EXPECT_EQ(m.cmos().byte(0x3E), 0x5A);
        EXPECT_EQ(m.cmos().byte(CmosRtc::kSeconds), 0x50) << "the clock ran through the power cut";
    }
    EXPECT_TRUE(std::filesystem::exists(file()));
    Machine m{kAfternoon, work_folder()};
    EXPECT_EQ(m.cmos().byte(0x3E), 0x5A);

    // Three bytes cannot be a kept CMOS. Building the next machine must still succeed, with 3Eh
    // back at its fresh value.
    rewrite({'b', 'a', 'd'});
    Machine fresh{kAfternoon, work_folder()};
    EXPECT_EQ(fresh.cmos().byte(0x3E), 0x00);
}

} // namespace
} // namespace machine
