#include "machine/core/clock.h"

#include <gtest/gtest.h>

#include <vector>

namespace machine {
namespace {

TEST(Clock, TimersFireInTimeOrderAtTheirOwnTime)
{
    Clock c;
    std::vector<std::pair<char, Nanos>> fired;
    const auto a = c.add_timer([&](Nanos due) { fired.push_back({'a', due}); });
    const auto b = c.add_timer([&](Nanos due) { fired.push_back({'b', due}); });
    c.arm(a, 300);
    c.arm(b, 100);
    while (c.step_to(1000)) EXPECT_EQ(c.now(), fired.back().second);
    EXPECT_EQ(c.now(), 1000u);
    EXPECT_EQ(fired, (std::vector<std::pair<char, Nanos>>{{'b', 100}, {'a', 300}}));
}

TEST(Clock, PeriodicTimerReArmsItselfWithoutDrift)
{
    Clock c;
    int count = 0;
    Clock::TimerId id = 0;
    id = c.add_timer([&](Nanos due) {
        ++count;
        c.arm(id, due + 7);
    });
    c.arm(id, 7);
    while (c.step_to(700)) {}
    EXPECT_EQ(count, 100);
    c.advance_quietly(70);
    EXPECT_EQ(count, 110) << "a quiet advance still fires what falls due";
}

TEST(Clock, DisarmedAndResetTimersStaySilent)
{
    Clock c;
    int count = 0;
    const auto id = c.add_timer([&](Nanos) { ++count; });
    c.arm(id, 50);
    c.disarm(id);
    EXPECT_FALSE(c.step_to(100));
    c.arm(id, 150);
    c.reset();
    EXPECT_EQ(c.now(), 0u);
    EXPECT_EQ(c.next_due(), kNever);
    EXPECT_FALSE(c.step_to(200));
    EXPECT_EQ(count, 0);
}

TEST(Clock, ArmingInThePastFiresAtOnce)
{
    Clock c;
    c.advance_quietly(500);
    Nanos at = 0;
    const auto id = c.add_timer([&](Nanos due) { at = due; });
    c.arm(id, 100);
    EXPECT_TRUE(c.step_to(500));
    EXPECT_EQ(at, 500u) << "time never runs backwards";
}

} // namespace
} // namespace machine
