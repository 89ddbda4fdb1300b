// A wait through hours of virtual time counts the ticks with nothing else on the way in one step: the program
// must find the same tick count, midnight flag and diskette motor as when a hook of its own sees every tick.
#include <gtest/gtest.h>

#include "machine/assembly/machine.h"
#include "machine/bios/bios.h"
#include "machine/bios/data_area.h"
#include "testkit/session.h"

namespace machine {
namespace {

struct Seen {
    std::uint32_t ticks = 0;
    std::uint8_t midnight = 0;
    std::uint8_t motor = 0;
    std::uint8_t motor_left = 0;
    Nanos at = 0;
    int hooked_ticks = 0;
    friend bool operator==(const Seen&, const Seen&) = default;
};

enum class Wait { BlockingRead, Polling };

// A key wait across midnight, with the diskette motor running when it starts: INT 16H AH=00h, or AH=01h again
// and again until a key is there; `hook` puts a handler of the program's own on INT 1CH.
Seen wait_through_midnight(Wait how, bool hook)
{
    Profile p;
    p.clock.start = DateTime{.year = 1995, .month = 1, .day = 2, .hour = 23, .minute = 30};
    Seen seen;
    testkit::Session s(p, [&](Machine& m) {
        if (hook) m.set_vector(0x1C, m.bios().place_code("hook", [&](Registers&) { ++seen.hooked_ticks; }));
        m.write8(bda::kSegment, bda::kFloppyMotor, 0x01);
        m.write8(bda::kSegment, bda::kFloppyMotorTimeout, 37);
        while (how == Wait::Polling) {
            Registers look;
            look.ah = 0x01;
            m.interrupt(0x16, look);
            if (!look.zf()) break;
        }
        Registers key;
        key.ah = 0x00;
        m.interrupt(0x16, key);
        Registers t;
        t.ah = 0x00;
        m.interrupt(0x1A, t);
        seen.ticks = static_cast<std::uint32_t>(t.cx) << 16 | t.dx;
        seen.midnight = t.al;
        seen.motor = m.read8(bda::kSegment, bda::kFloppyMotor);
        seen.motor_left = m.read8(bda::kSegment, bda::kFloppyMotorTimeout);
        seen.at = m.clock().now();
        return 0;
    });
    EXPECT_EQ(s.run_until_idle(), RunStop::Idle);
    s.advance(2 * kHour); // a polling program may be between two looks when the time is up
    EXPECT_EQ(s.run_until_idle(), RunStop::Idle);
    s.press(0x1C0D);
    EXPECT_EQ(s.run_until_idle(), RunStop::Ended) << s.fault();
    return seen;
}

TEST(QuietTicks, AWaitCountsTheSameTicksAsAHookThatSeesEachOne)
{
    for (const Wait how : {Wait::BlockingRead, Wait::Polling}) {
        SCOPED_TRACE(how == Wait::Polling ? "polling" : "blocking read");
        Seen counted = wait_through_midnight(how, false);
        const Seen one_by_one = wait_through_midnight(how, true);
        EXPECT_GT(one_by_one.hooked_ticks, 130'000) << "two hours of ticks";
        EXPECT_EQ(counted.hooked_ticks, 0);
        // The hook's own calls cost the last tick a little time; the clock is otherwise where the ticks put it.
        EXPECT_NEAR(static_cast<double>(counted.at), static_cast<double>(one_by_one.at), 100'000.0);
        counted.hooked_ticks = one_by_one.hooked_ticks;
        counted.at = one_by_one.at;
        EXPECT_EQ(counted, one_by_one);
        EXPECT_EQ(counted.midnight, 1) << "the count went past midnight";
        EXPECT_LT(counted.ticks, 2u * 3600 * 19) << "and starts again from 0 (01:30)";
        EXPECT_EQ(counted.motor, 0x00) << "the motor went off after its timeout";
        EXPECT_EQ(counted.motor_left, 0);
    }
}

} // namespace
} // namespace machine
