// How the terminal host gives the program its runs: a program that waits (for a key, or in one of its own timed
// waits, which the runner hands over when paced) is granted the wall-clock time that passed since it last had
// time, so its clock and its waits keep pace with the wall; a busy program runs flat out in slices of virtual
// time that take about a screen refresh of host time, so the screen and the keys are looked at that often.
//
// A machine whose clock keeps behind another's (a serial cable to another pcdiag) may spend as much host time on a
// busy slice as the slice is long, whenever the far side runs at the wall's pace: its slices stay short, or its
// screen and keys would go unseen for seconds.
#pragma once

#include <chrono>

#include "machine/assembly/runner.h"
#include "machine/core/clock.h"

namespace console {

class Pacer {
public:
    using Wall = std::chrono::steady_clock;

    struct Run {
        bool granted = false;  // run_for(length): the program's waits spend `length`; else run_until_idle(length)
        machine::Nanos length = 0;
    };

    static constexpr machine::Nanos kLongestSlice = 10 * machine::kSecond;
    static constexpr machine::Nanos kLongestHeldSlice = 20 * machine::kMillisecond;

    explicit Pacer(Wall::time_point start, machine::Nanos longest_slice = kLongestSlice)
        : given_until_(start), longest_slice_(longest_slice)
    {
    }

    // The next run after the program stopped as `last` said.
    Run next(machine::RunStop last, Wall::time_point now);
    // The run took host time from `start` to `end`.
    void ran(const Run& run, Wall::time_point start, Wall::time_point end);

private:
    Wall::time_point given_until_; // wall time up to here has been given to the program's waits
    machine::Nanos longest_slice_;
    machine::Nanos slice_ = 10 * machine::kMillisecond;
};

} // namespace console
