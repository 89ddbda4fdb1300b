// Virtual time of the simulated machine, in nanoseconds since power-on.
//
// Nothing in the machine reads the host clock. Time moves only when something costs it (a port access, a software
// interrupt, a metered memory access, a busy loop) or waits through it (a BIOS wait, a halt, an idle program given
// time by the host). Devices that act at a moment (the PIT's output edges, a drive's motor) arm timers here; a
// timer fires exactly at its due time, so a long wait delivers every timer tick in order.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

namespace machine {

using Nanos = std::uint64_t;

inline constexpr Nanos kMicrosecond = 1'000;
inline constexpr Nanos kMillisecond = 1'000'000;
inline constexpr Nanos kSecond = 1'000'000'000;
inline constexpr Nanos kMinute = 60 * kSecond;
inline constexpr Nanos kHour = 60 * kMinute;
inline constexpr Nanos kNever = std::numeric_limits<Nanos>::max();

class Clock {
public:
    using TimerId = int;
    using TimerFn = std::function<void(Nanos due)>;

    Nanos now() const { return now_; }

    // A timer does nothing until armed; arming again moves it. `fire` runs with the clock at the due time.
    TimerId add_timer(TimerFn fire);
    void arm(TimerId id, Nanos due);
    void disarm(TimerId id);
    bool armed(TimerId id) const;

    // The earliest armed due time, or kNever.
    Nanos next_due() const { return next_due_; }
    // The earliest due time of every timer but `id`, or kNever.
    Nanos next_due_except(TimerId id) const;

    // Moves towards `target`: fires the earliest timer due at or before it and returns true with the clock at
    // that timer's time, or sets the clock to `target` and returns false when none is due. A caller that must
    // act after each event (deliver interrupts) loops on this.
    bool step_to(Nanos target);

    // Costs that pass while no event can happen: the fast path of every port access.
    void advance_quietly(Nanos d)
    {
        const Nanos target = now_ + d;
        if (target < next_due_) now_ = target;
        else while (step_to(target)) {}
    }

    // Back to power-on time zero with every timer disarmed (the timers themselves stay registered).
    void reset();

private:
    struct Timer {
        TimerFn fire;
        Nanos due = kNever;
    };
    void recompute_next_due();

    Nanos now_ = 0;
    Nanos next_due_ = kNever;
    std::vector<Timer> timers_;
};

} // namespace machine
