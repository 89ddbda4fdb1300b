#include "console/pacing.h"

#include <algorithm>

namespace console {

namespace {

constexpr auto kQuickSlice = std::chrono::milliseconds(10);
constexpr auto kSlowSlice = std::chrono::milliseconds(40);
constexpr machine::Nanos kShortestSlice = machine::kMillisecond;

} // namespace

Pacer::Run Pacer::next(machine::RunStop last, Wall::time_point now)
{
    if (last != machine::RunStop::Idle) return {false, std::min(slice_, longest_slice_)};
    const auto passed = std::chrono::duration_cast<std::chrono::nanoseconds>(now - given_until_).count();
    given_until_ = now;
    return {true, static_cast<machine::Nanos>(std::max<long long>(passed, 1))};
}

void Pacer::ran(const Run& run, Wall::time_point start, Wall::time_point end)
{
    if (run.granted) return;
    // The host time a busy slice took is the program's own, not time its waits are owed.
    given_until_ = end;
    const auto took = end - start;
    if (took < kQuickSlice) slice_ = std::min(slice_ * 2, longest_slice_);
    else if (took > kSlowSlice) slice_ = std::max(slice_ / 2, kShortestSlice);
}

} // namespace console
