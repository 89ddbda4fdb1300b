#include "machine/core/clock.h"

#include <algorithm>
#include <stdexcept>

namespace machine {

Clock::TimerId Clock::add_timer(TimerFn fire)
{
    timers_.push_back(Timer{std::move(fire), kNever});
    return static_cast<TimerId>(timers_.size() - 1);
}

void Clock::arm(TimerId id, Nanos due)
{
    timers_.at(static_cast<std::size_t>(id)).due = due < now_ ? now_ : due;
    recompute_next_due();
}

void Clock::disarm(TimerId id)
{
    timers_.at(static_cast<std::size_t>(id)).due = kNever;
    recompute_next_due();
}

Nanos Clock::next_due_except(TimerId id) const
{
    Nanos due = kNever;
    for (std::size_t i = 0; i < timers_.size(); ++i)
        if (static_cast<TimerId>(i) != id) due = std::min(due, timers_[i].due);
    return due;
}

bool Clock::armed(TimerId id) const
{
    return timers_.at(static_cast<std::size_t>(id)).due != kNever;
}

bool Clock::step_to(Nanos target)
{
    if (next_due_ > target) {
        if (target > now_) now_ = target;
        return false;
    }
    // Fire the earliest; ties go to the timer registered first, which keeps runs repeatable.
    std::size_t first = 0;
    for (std::size_t i = 1; i < timers_.size(); ++i)
        if (timers_[i].due < timers_[first].due) first = i;
    Timer& t = timers_[first];
    const Nanos due = t.due;
    now_ = due > now_ ? due : now_;
    t.due = kNever;
    recompute_next_due();
    t.fire(due);
    return true;
}

void Clock::reset()
{
    now_ = 0;
    for (auto& t : timers_) t.due = kNever;
    next_due_ = kNever;
}

void Clock::recompute_next_due()
{
    Nanos n = kNever;
    for (const auto& t : timers_)
        if (t.due < n) n = t.due;
    next_due_ = n;
}

} // namespace machine
