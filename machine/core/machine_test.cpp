#include "machine/core/machine.h"

#include <gtest/gtest.h>

#include "machine/core/signals.h"

namespace machine {
namespace {

constexpr CodeAddress kTickHandler{0xF000, 0xFEA5};

// The BIOS's part in these tests: a timer tick handler that counts at 40:6C and acknowledges the PIC, and the
// PIT programmed to its 18.2 Hz rate.
void install_tick_counter(Machine& m)
{
    m.code().map(kTickHandler, "tick", [&m](Registers&) {
        m.memory().write32(0x46C, m.memory().read32(0x46C) + 1);
        m.out8(0x20, 0x20);
    });
    m.set_vector(0x08, kTickHandler);
    m.out8(0x43, 0x36);
    m.out8(0x40, 0x00);
    m.out8(0x40, 0x00);
}

std::uint32_t ticks(Machine& m)
{
    return m.memory().peek(0x46C) | m.memory().peek(0x46D) << 8 | m.memory().peek(0x46E) << 16;
}

TEST(Machine, SoftwareInterruptPassesRegistersAndClearsIfForTheHandler)
{
    Machine m{Profile{}};
    bool if_in_handler = true;
    m.code().map({0xC800, 0x0010}, "int60", [&](Registers& r) {
        if_in_handler = m.cpu().interrupts_enabled();
        r.ax = static_cast<std::uint16_t>(r.bx + 1);
        r.set_cf(true);
    });
    m.set_vector(0x60, {0xC800, 0x0010});
    EXPECT_EQ(m.memory().peek(0x180), 0x10) << "the vector is bytes at 0000:0180";
    EXPECT_EQ(m.memory().peek(0x182), 0x00);
    EXPECT_EQ(m.memory().peek(0x183), 0xC8);
    m.cpu().sti();
    Registers r;
    r.bx = 41;
    m.interrupt(0x60, r);
    EXPECT_EQ(r.ax, 42);
    EXPECT_TRUE(r.cf());
    EXPECT_FALSE(if_in_handler);
    EXPECT_TRUE(m.cpu().interrupts_enabled()) << "IF comes back with the return";
}

TEST(Machine, HandlerMayLeaveWithItsOwnInterruptFlag)
{
    Machine m{Profile{}};
    m.code().map({0xC800, 0x0020}, "int62", [&](Registers&) {
        m.cpu().cli();
        m.keep_interrupt_flag_on_return();
    });
    m.set_vector(0x62, {0xC800, 0x0020});
    m.cpu().sti();
    Registers r;
    m.interrupt(0x62, r);
    EXPECT_FALSE(m.cpu().interrupts_enabled());
    m.cpu().sti();
    m.set_vector(0x62, {0xC800, 0x0010});
    m.code().map({0xC800, 0x0010}, "plain", [](Registers&) {});
    m.interrupt(0x62, r);
    EXPECT_TRUE(m.cpu().interrupts_enabled()) << "the request holds for one return only";
}

TEST(Machine, CallThroughAnUnmappedAddressIsAMachineFaultNamingBoth)
{
    Machine m{Profile{}};
    m.set_vector(0x61, {0x1234, 0x5678});
    Registers r;
    try {
        m.interrupt(0x61, r);
        FAIL() << "expected a fault";
    } catch (const MachineFault& f) {
        EXPECT_STREQ(f.what(), "no code at 1234:5678 (called from INT 61h)");
    }
    EXPECT_FALSE(m.cpu().interrupts_enabled());
}

TEST(Machine, UnclaimedPortsFloatAndEveryAccessCostsTime)
{
    Machine m{Profile{}};
    m.ports().set_tracing(true);
    const Nanos before = m.clock().now();
    EXPECT_EQ(m.in8(0x2E8), 0xFF);
    m.out8(0x2E8, 0x12);
    EXPECT_EQ(m.in16(0x2E8), 0xFFFF);
    EXPECT_EQ(m.clock().now() - before, 3 * Machine::kPortAccessCost);
    ASSERT_EQ(m.ports().trace().size(), 3u);
    EXPECT_EQ(m.ports().trace()[1], (PortAccess{0x2E8, 0x12, true, 8, before + 2 * Machine::kPortAccessCost}));
}

TEST(Machine, TimerInterruptsArriveOnlyWithIfSetAndTheLineUnmasked)
{
    Machine m{Profile{}};
    install_tick_counter(m);
    m.wait(kSecond);
    EXPECT_EQ(ticks(m), 0u) << "IF is off after reset";

    m.cpu().sti();
    m.out8(0x21, 0x01); // mask IRQ 0
    m.wait(kSecond);
    EXPECT_EQ(ticks(m), 0u);
    m.out8(0x21, 0x00);
    EXPECT_EQ(ticks(m), 1u) << "the masked request waited in the IRR: one tick, not eighteen";

    m.wait(kSecond);
    EXPECT_GE(ticks(m), 18u);
    EXPECT_LE(ticks(m), 20u);
}

TEST(Machine, TimerTicksOverAVirtualMinute)
{
    Machine m{Profile{}};
    install_tick_counter(m);
    m.cpu().sti();
    m.wait(kMinute);
    EXPECT_NEAR(static_cast<double>(ticks(m)), 1092.0, 1.0);
}

TEST(Machine, BusyLoopTakesItsTimeFromTheCpuSpeed)
{
    Profile slow, fast;
    slow.cpu.mhz = 8;
    fast.cpu.mhz = 32;
    Machine a{slow}, b{fast};
    a.busy_loop(100'000);
    b.busy_loop(100'000);
    EXPECT_EQ(a.clock().now(), 4 * b.clock().now());
    EXPECT_EQ(a.clock().now(), 100'000u * Machine::kClocksPerLoopIteration * 1000 / 8);
}

TEST(Machine, CacheStateSetsWhatProgramMemoryAccessesCost)
{
    Machine m{Profile{}};
    m.memory().fill(0x10000, 1000, 0);
    m.poll();
    const Nanos cached = m.clock().now();
    m.set_cr0(Cpu::kCd | Cpu::kNw);
    m.memory().fill(0x10000, 1000, 0);
    m.poll();
    EXPECT_EQ(cached, 1000 * Machine::kMemoryCostCached);
    EXPECT_EQ(m.clock().now() - cached, 1000 * Machine::kMemoryCostUncached);
}

TEST(Machine, ProfileFaultsReachMemoryAndPowerCycleKeepsThem)
{
    Profile p;
    p.faults.push_back(StuckBitFault{.address = 0x20000, .bit = 7, .value = 1});
    Machine m{p};
    m.memory().write8(0x20000, 0x01);
    EXPECT_EQ(m.memory().read8(0x20000), 0x81);
    m.memory().write8(0x30000, 0x55);
    m.power_cycle();
    EXPECT_EQ(m.memory().read8(0x30000), 0x00);
    EXPECT_EQ(m.memory().read8(0x20000), 0x80);
}

TEST(Machine, V86ProfileShowsInTheMachineStatusWord)
{
    Profile p;
    p.cpu.v86 = true;
    Machine m{p};
    EXPECT_EQ(m.cpu().machine_status_word() & Cpu::kPe, Cpu::kPe);
    EXPECT_FALSE(m.cpu().protected_mode());
}

TEST(Machine, DescriptorBaseAndLimitComeFromTheGdtInMemory)
{
    Machine m{Profile{}};
    // Selector 10h: base 00123456h, limit 0FFFFh, byte granular; selector 18h: base 12000000h, 4 KB granular.
    const std::uint8_t gdt[] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                0xFF, 0xFF, 0x56, 0x34, 0x12, 0x93, 0x00, 0x00,
                                0x0F, 0x00, 0x00, 0x00, 0x00, 0x93, 0x80, 0x12};
    m.memory().write_block(0x5000, gdt);
    m.cpu().gdtr = {0x5000, sizeof gdt - 1};
    EXPECT_EQ(m.cpu().descriptor_base(m.memory(), 0x10), 0x00123456u);
    EXPECT_EQ(m.cpu().descriptor_limit(m.memory(), 0x10), 0xFFFFu);
    EXPECT_EQ(m.cpu().descriptor_base(m.memory(), 0x18), 0x12000000u);
    EXPECT_EQ(m.cpu().descriptor_limit(m.memory(), 0x18), 0xFFFFu);
}

} // namespace
} // namespace machine
