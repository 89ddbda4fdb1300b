#include "framework/screen/waits.h"

#include <gtest/gtest.h>

#include "framework/program/program_testing.h"
#include "framework/screen/screen_testing.h"
#include "machine/bios/data_area.h"

namespace framework::screen {
namespace {

constexpr machine::Nanos kTick = 54'925'000; // 65536 / 1193182 s

void set_ticks(ModelProgram& p, std::uint32_t ticks)
{
    machine::Registers r;
    r.ah = 0x01;
    r.cx = static_cast<std::uint16_t>(ticks >> 16);
    r.dx = static_cast<std::uint16_t>(ticks);
    p.interrupt(0x1A, r);
}

std::uint32_t ticks(ModelProgram& p)
{
    return p.machine().view(machine::bda::kSegment, machine::bda::kTickCount).dword(0);
}

// The waits run inside INT 51H, whose handler starts with interrupts off: the count must advance all the same,
// across midnight too, and a direct call with interrupts off gets them back off.
TEST(ScreenWaits, TickWait)
{
    const ModelData model = framework::testing::reference_model();
    const struct {
        const char* what;
        std::uint32_t start;
        std::uint16_t bx;
        bool direct_with_interrupts_off;
        std::uint32_t end;
    } cases[] = {
        {"no ticks return at once", 1000, 0, false, 1000},
        {"4 ticks", 1000, 4, false, 1004},
        {"a wait across midnight", machine::bda::kTicksADay - 2, 4, false, 2},
        {"a second", 5000, 18, false, 5018},
        {"a direct call with interrupts off", 1000, 4, true, 1004},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testing::run_to_end(model, [&](ModelProgram& p) {
            set_ticks(p, c.start);
            machine::Machine& m = p.machine();
            const machine::Nanos before = m.clock().now();
            if (c.direct_with_interrupts_off) {
                m.cpu().cli();
                scr_wait_ticks(p, c.bx);
                EXPECT_FALSE(m.cpu().interrupts_enabled());
                m.cpu().sti();
            } else {
                machine::Registers r = p.regs();
                r.ah = 0x0E;
                r.bx = c.bx;
                testing::call(p, r);
            }
            const machine::Nanos took = m.clock().now() - before;
            EXPECT_EQ(ticks(p), c.end);
            // From somewhere inside the first tick to just after the last.
            EXPECT_LE(took, (c.bx + 1) * kTick);
            if (c.bx) {
                EXPECT_GE(took, (c.bx - 1) * kTick);
            }
        });
    }
}

// The speaker and timer 2 gate go on for 4 ticks, then port 61h gets back the value it had.
TEST(ScreenWaits, BeepThroughPort61)
{
    const ModelData model = framework::testing::reference_model();
    std::uint32_t start = 0, end = 0;
    std::vector<machine::PortAccess> accesses;
    testing::run_to_end(model, [&](ModelProgram& p) {
        machine::Machine& m = p.machine();
        m.out8(0x61, 0x00);
        m.ports().set_tracing(true);
        start = ticks(p);
        machine::Registers r = p.regs();
        r.ah = 0x0A;
        testing::call(p, r);
        end = ticks(p);
        m.ports().set_tracing(false);
        for (const machine::PortAccess& a : m.ports().trace())
            if (a.port == 0x61) accesses.push_back(a);
    });
    // Read, speaker on, back to what was read.
    ASSERT_EQ(accesses.size(), 3u);
    EXPECT_FALSE(accesses[0].write);
    EXPECT_TRUE(accesses[1].write);
    EXPECT_EQ(accesses[1].value, accesses[0].value | 0x03);
    EXPECT_TRUE(accesses[2].write);
    EXPECT_EQ(accesses[2].value, accesses[0].value);
    EXPECT_GE(accesses[2].time - accesses[1].time, 3 * kTick);
    EXPECT_EQ(end - start, 4u);
}

} // namespace
} // namespace framework::screen
