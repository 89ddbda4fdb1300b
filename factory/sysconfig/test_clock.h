// The clock the Timer line watches: set to two seconds before the new year at the start of the test, and put
// back afterwards to the date and time it showed, advanced by the time the test took, so that a machine leaves
// the configuration test with its own clock.
#pragma once

#include <cstdint>

namespace framework {
class ModelProgram;
}

namespace factory {

// The real-time clock's date and time, binary.
struct ClockReading {
    unsigned year = 0, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};

bool read_rtc(framework::ModelProgram& p, ClockReading& now);
void set_rtc(framework::ModelProgram& p, const ClockReading& when);
// `when` moved on by `seconds` (over midnights, month and year ends).
ClockReading advanced(ClockReading when, long long seconds);
// Seconds from `from` to `to`.
long long seconds_between(const ClockReading& from, const ClockReading& to);

// 23:59:58 on 31 December of `year` (two BCD digits, in the century 19xx).
ClockReading new_year_eve(std::uint8_t year);

} // namespace factory
