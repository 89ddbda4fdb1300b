/*
 * Reads and sets the real-time clock through INT 1AH and does arithmetic on its readings. The BIOS
 * side is BCD and ClockReading is binary, so conversion happens only at that border. Sums and
 * differences go through one count of seconds, which makes carries over midnights, months and leap
 * years follow from the calendar functions.
 */
#include "factory/sysconfig/test_clock.h"

#include "framework/program/model_program.h"

namespace factory {

namespace {

unsigned from_bcd(std::uint8_t v) { return (v >> 4) * 10u + (v & 0x0Fu); }
std::uint8_t to_bcd(unsigned v) { return static_cast<std::uint8_t>((v / 10 % 10) << 4 | v % 10); }

// Days since 1 March of year 0 of the proleptic Gregorian calendar, and back.
long long days_from_civil(unsigned y, unsigned m, unsigned d)
{
    // The year is counted from March, which puts the leap day last. January and February belong to
    // the year before: 31 December is day 305 and 1 January day 306 of the same March year.
    const long long yy = static_cast<long long>(y) - (m <= 2 ? 1 : 0);
    const long long era = yy / 400;
    const long long yoe = yy - era * 400;
    const long long doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    return era * 146097 + yoe * 365 + yoe / 4 - yoe / 100 + doy;
}

void civil_from_days(long long z, unsigned& y, unsigned& m, unsigned& d)
{
    // Expects a day count of zero or more, as the division rounds toward zero. 146097 is the
    // number of days in 400 years.
    const long long era = z / 146097;
    const long long doe = z - era * 146097;
    // Takes out the leap days so that 365 divides evenly. On the last day of an era, 146096 - 100
    // + 4 - 1 = 145999 gives year 399, where the plain division would give 400.
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    d = static_cast<unsigned>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<unsigned>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<unsigned>(yoe + era * 400 + (m <= 2 ? 1 : 0));
}

long long seconds_of(const ClockReading& c)
{
    // The sum needs 64 bits: counted from year 0, a date in the 1990s is already more than 60
    // thousand million seconds.
    return days_from_civil(c.year, c.month, c.day) * 86400 + c.hour * 3600 + c.minute * 60 + c.second;
}

} // namespace

bool read_rtc(framework::ModelProgram& p, ClockReading& now)
{
    machine::Registers t = p.regs();
    t.ah = 0x02;
    p.interrupt(0x1A, t);
    machine::Registers d = p.regs();
    d.ah = 0x04;
    p.interrupt(0x1A, d);
    if (t.cf() || d.cf()) return false;
    // `now` is filled before the range check, so after a false result it may hold an impossible
    // date and must not be used. If a BIOS call fails it is left as it was.
    now = {.year = from_bcd(d.ch) * 100 + from_bcd(d.cl),
           .month = from_bcd(d.dh),
           .day = from_bcd(d.dl),
           .hour = from_bcd(t.ch),
           .minute = from_bcd(t.cl),
           .second = from_bcd(t.dh)};
    return now.month >= 1 && now.month <= 12 && now.day >= 1 && now.day <= 31;
}

void set_rtc(framework::ModelProgram& p, const ClockReading& when)
{
    machine::Registers t = p.regs();
    t.ah = 0x03;
    t.ch = to_bcd(when.hour);
    t.cl = to_bcd(when.minute);
    t.dh = to_bcd(when.second);
    t.dl = 0; // standard time
    p.interrupt(0x1A, t);
    machine::Registers d = p.regs();
    d.ah = 0x05;
    // The four-digit year goes out as two BCD bytes: 1995 becomes 19h in CH and 95h in CL.
    d.ch = to_bcd(when.year / 100);
    d.cl = to_bcd(when.year % 100);
    d.dh = to_bcd(when.month);
    d.dl = to_bcd(when.day);
    p.interrupt(0x1A, d);
}

ClockReading advanced(ClockReading when, long long seconds)
{
    // The total must not be negative. 23:59:58 on 31 December plus 5 seconds leaves 86403 past
    // midnight, which is one more day and 00:00:03.
    const long long total = seconds_of(when) + seconds;
    const long long days = total / 86400;
    const long long rest = total % 86400;
    civil_from_days(days, when.year, when.month, when.day);
    when.hour = static_cast<unsigned>(rest / 3600);
    when.minute = static_cast<unsigned>(rest / 60 % 60);
    when.second = static_cast<unsigned>(rest % 60);
    return when;
}

long long seconds_between(const ClockReading& from, const ClockReading& to) { return seconds_of(to) - seconds_of(from); }

// 95h gives 1995. Two seconds later the clock should stand at 1 January of the next year, the date
// check_timer looks for.
ClockReading new_year_eve(std::uint8_t year)
{
    return {.year = 1900 + from_bcd(year), .month = 12, .day = 31, .hour = 23, .minute = 59, .second = 58};
}

} // namespace factory
