/*
 * Drives a whole machine the way a program would, through vectors, ports, memory and the
 * processor's registers, and checks what comes back. Each test builds its own machines, so nothing
 * carries over between tests. Costs are read off the machine's virtual clock, which lets them be
 * compared as exact multiples rather than within a tolerance. The later tests lean on two helpers:
 * ProtectedMachine lays out descriptor tables and then switches protection on, and block_cost
 * prices a fixed block of memory accesses in whatever cache state is in force.
 */
#include "machine/assembly/machine.h"

#include <gtest/gtest.h>

#include "machine/bios/bios.h"
#include "machine/bios/system_bios.h"
#include "machine/core/signals.h"
#include "machine/devices/host_bridge.h"
#include "machine/devices/system_registers.h"

namespace machine {
namespace {

constexpr CodeAddress kTickHandler{0xF000, 0xFEA5};

// The BIOS's part in these tests: a timer tick handler that counts at 40:6C and acknowledges the PIC, and the
// PIT programmed to its 18.2 Hz rate.
void install_tick_counter(Machine& m)
{
    // Mapping ties the function to an address and the vector below points the interrupt at it; the
    // tick needs both.
    m.code().map(kTickHandler, "tick", [&m](Registers&) {
        m.memory().write32(0x46C, m.memory().read32(0x46C) + 1);
        // End of interrupt to the master PIC. Without it IRQ 0 stays in service and no further
        // tick is delivered.
        m.out8(0x20, 0x20);
    });
    m.set_vector(0x08, kTickHandler);
    // Channel 0, low byte then high byte, mode 3. The two zero bytes that follow make a divisor of
    // 0, which the PIT counts as 65536: 1193182 / 65536 is about 18.2 ticks a second.
    m.out8(0x43, 0x36);
    m.out8(0x40, 0x00);
    m.out8(0x40, 0x00);
}

std::uint32_t ticks(Machine& m)
{
    // Joins the low three bytes, lowest first: 44h, 04h, 00h give 444h, or 1092 ticks. The fourth
    // byte is left out, which holds below 2^24 ticks.
    return m.memory().peek(0x46C) | m.memory().peek(0x46D) << 8 | m.memory().peek(0x46E) << 16;
}

TEST(Machine, SoftwareInterruptPassesRegistersAndClearsIfForTheHandler)
{
    Machine m{Profile{}};
    // Starts true so that a handler that never ran fails the check below.
    bool if_in_handler = true;
    m.code().map({0xC800, 0x0010}, "int60", [&](Registers& r) {
        if_in_handler = m.cpu().interrupts_enabled();
        r.ax = static_cast<std::uint16_t>(r.bx + 1);
        r.set_cf(true);
    });
    m.set_vector(0x60, {0xC800, 0x0010});
    // Vector 60h lies at 60h * 4 = 180h: offset 0010h in the first two bytes, segment C800h in the
    // next two, low byte first.
    EXPECT_EQ(m.memory().peek(0x180), 0x10) << "the vector is bytes at 0000:0180";
    EXPECT_EQ(m.memory().peek(0x182), 0x00);
    EXPECT_EQ(m.memory().peek(0x183), 0xC8);
    // IF has to be on before the call, or neither its clearing on entry nor its return could be
    // seen.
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
        // Clearing IF alone would be undone by the return, which brings back the caller's flag;
        // the request on the next line makes the handler's own value stay.
        m.cpu().cli();
        m.keep_interrupt_flag_on_return();
    });
    m.set_vector(0x62, {0xC800, 0x0020});
    m.cpu().sti();
    Registers r;
    m.interrupt(0x62, r);
    EXPECT_FALSE(m.cpu().interrupts_enabled());
    // The first call left IF off. It goes on again so that a plain handler's return has a set flag
    // to bring back.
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
    // No device claims 2E8h here, so reads give all ones. The 16-bit read further down counts as
    // one access, in time and in the trace alike.
    EXPECT_EQ(m.in8(0x2E8), 0xFF);
    m.out8(0x2E8, 0x12);
    EXPECT_EQ(m.in16(0x2E8), 0xFFFF);
    EXPECT_EQ(m.clock().now() - before, 3 * Machine::kPortAccessCost);
    ASSERT_EQ(m.ports().trace().size(), 3u);
    // The second access is stamped two access costs after the start: an access is charged first
    // and recorded at the time it ends.
    EXPECT_EQ(m.ports().trace()[1], (PortAccess{0x2E8, 0x12, true, 8, before + 2 * Machine::kPortAccessCost}));
}

TEST(Machine, TimerInterruptsArriveOnlyWithIfSetAndTheLineUnmasked)
{
    Machine m{Profile{}};
    install_tick_counter(m);
    m.wait(kSecond);
    EXPECT_EQ(ticks(m), 0u) << "IF is off after reset";

    m.cpu().sti();
    // The mask goes in right after STI, and the request left over from the first second has still
    // not been counted when the next check reads 0.
    m.out8(0x21, 0x01); // mask IRQ 0
    m.wait(kSecond);
    EXPECT_EQ(ticks(m), 0u);
    // The IRR has one bit per line, so the ticks of the masked second merged into a single
    // request. It is delivered before this write returns.
    m.out8(0x21, 0x00);
    EXPECT_EQ(ticks(m), 1u) << "the masked request waited in the IRR: one tick, not eighteen";

    m.wait(kSecond);
    // One tick is already counted, and a second at 18.2 Hz adds 18 or 19, giving 19 or 20.
    EXPECT_GE(ticks(m), 18u);
    EXPECT_LE(ticks(m), 20u);
}

TEST(Machine, TimerTicksOverAVirtualMinute)
{
    Machine m{Profile{}};
    install_tick_counter(m);
    m.cpu().sti();
    m.wait(kMinute);
    // 60 seconds at about 18.2065 Hz make 1092.4 ticks, so the phase of the first tick decides
    // between neighbouring counts.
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
    // At 8 MHz a clock lasts 125 ns. At 32 MHz it lasts 31.25 ns, so the exact factor of 4 above
    // holds only if the total is scaled before dividing; rounding each clock to 31 ns would break
    // it.
    EXPECT_EQ(a.clock().now(), 100'000u * Machine::kClocksPerLoopIteration * 1000 / 8);
}

TEST(Machine, CacheStateSetsWhatProgramMemoryAccessesCost)
{
    Machine m{Profile{}};
    m.memory().fill(0x10000, 1000, 0);
    m.poll();
    // The clock of a new machine starts at 0, so this reading is itself the cost of the first
    // block.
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
    // The stuck bit is added to what was written: 01h with bit 7 forced on reads 81h. After the
    // power cycle the cleared byte reads 80h for the same reason.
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
    // In virtual 8086 mode PE is set although addresses are formed as in real mode, so a program
    // looking only at the status word sees protection on.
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
    // The table register holds the last valid offset, hence the size less 1: 31 for four
    // descriptors of 8 bytes.
    m.cpu().gdtr = {0x5000, sizeof gdt - 1};
    EXPECT_EQ(m.cpu().descriptor_base(m.memory(), 0x10), 0x00123456u);
    EXPECT_EQ(m.cpu().descriptor_limit(m.memory(), 0x10), 0xFFFFu);
    // The base is gathered from bytes 2, 3, 4 and 7 of the descriptor; here only byte 7 is set, to
    // 12h.
    EXPECT_EQ(m.cpu().descriptor_base(m.memory(), 0x18), 0x12000000u);
    // The limit field is 0Fh in units of 4 KB: 0Fh shifted left by 12 with the low 12 bits set
    // gives FFFFh.
    EXPECT_EQ(m.cpu().descriptor_limit(m.memory(), 0x18), 0xFFFFu);
}

} // namespace
} // namespace machine

namespace machine {
namespace {

// Selector 08h the GDT's own alias, 10h a data window of 4 KB at 123000h, 18h code at 20000h, 20h a data
// descriptor that a wrong gate may name, 28h a gate where a segment should be; the IDT at 6000h.
struct ProtectedMachine {
    static constexpr std::uint32_t kGdt = 0x5000, kIdt = 0x6000;
    Machine m{Profile{}};
    ProtectedMachine()
    {
        // Limit 2Fh covers six descriptors of 8 bytes, the null one up to 28h, so selector 30h is
        // the first past the table.
        put(0x08, kGdt, 0x2F, 0x93);
        put(0x10, 0x123000, 0x0FFF, 0x93);
        put(0x18, 0x20000, 0xFFFF, 0x9B);
        put(0x20, 0xB8000, 0x3FFF, 0x93);
        put(0x28, 0x20000, 0x0000, 0x86);
        m.cpu().gdtr = {kGdt, 0x2F};
        m.cpu().idtr = {kIdt, 0x7FF};
        // The data window's base has bit 20 set; with the A20 line held off that bit would be
        // lost.
        m.memory().set_a20(true);
        // Protection goes on last, since selectors are looked up in the tables from then on. The
        // other CR0 bits are kept.
        m.set_cr0(m.cpu().cr0() | Cpu::kPe);
    }
    // The selector serves directly as a byte offset into the table, so its low three bits must be
    // 0. Byte 6 stays 0, which keeps the limit in bytes and at most FFFFh. Base 123000h is stored
    // as 00h, 30h, 12h in bytes 2 to 4 and 00h in byte 7.
    void put(std::uint16_t selector, std::uint32_t base, std::uint16_t limit, std::uint8_t access)
    {
        const std::uint8_t d[8] = {static_cast<std::uint8_t>(limit), static_cast<std::uint8_t>(limit >> 8),
                                   static_cast<std::uint8_t>(base), static_cast<std::uint8_t>(base >> 8),
                                   static_cast<std::uint8_t>(base >> 16), access, 0,
                                   static_cast<std::uint8_t>(base >> 24)};
        m.memory().write_block(kGdt + selector, d);
    }
    // Gates are 8 bytes each, so vector 0Dh lands at 6068h. The default access 86h is a present
    // 16-bit interrupt gate, the kind that clears IF on entry.
    void gate(std::uint8_t vector, std::uint16_t selector, std::uint16_t offset, std::uint8_t access = 0x86)
    {
        const std::uint8_t g[8] = {static_cast<std::uint8_t>(offset), static_cast<std::uint8_t>(offset >> 8),
                                   static_cast<std::uint8_t>(selector), static_cast<std::uint8_t>(selector >> 8),
                                   0, access, 0, 0};
        m.memory().write_block(kIdt + vector * 8u, g);
    }
};

TEST(Machine, SelectorsReachTheirDescriptorsBaseWithinTheLimit)
{
    ProtectedMachine p;
    // Two bytes at 0FFEh end exactly on the limit 0FFFh, the last access that passes.
    EXPECT_EQ(p.m.address(0x10, 0x0FFE, 2), 0x123FFEu);
    EXPECT_EQ(p.m.address(0x08, 0x10), ProtectedMachine::kGdt + 0x10);
    p.m.set_cr0(0);
    EXPECT_EQ(p.m.address(0x1234, 0x0010), 0x12350u) << "real mode: the segment times 16";
}

TEST(Machine, AProtectionFaultReachesTheHandlerItsGateNames)
{
    struct Case {
        const char* what;
        std::uint16_t selector;
        std::uint32_t offset, length;
    };
    // Each case trips a different check: two bytes at 0FFFh reach 1000h, selector 0 names nothing,
    // 30h begins right after the table's last byte, and 28h holds a system descriptor.
    const Case cases[] = {
        {"past the limit", 0x10, 0x0FFF, 2},
        {"the null selector", 0x00, 0, 1},
        {"past the table", 0x30, 0, 1},
        {"a gate is no segment", 0x28, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProtectedMachine p;
        int vector = -1;
        p.gate(0x0D, 0x18, 0x0140);
        // The gate names 0018:0140. Selector 18h has base 20000h, so the handler runs at 20140h,
        // which the code map takes as 2014:0000.
        p.m.code().map({0x2014, 0x0000}, "protection fault handler", [&](Registers&) {
            vector = 0x0D;
            throw Jump{{0x2000, 0x0000}}; // a handler that never returns to the access
        });
        EXPECT_THROW(p.m.address(c.selector, c.offset, c.length), Jump);
        EXPECT_EQ(vector, 0x0D);
        EXPECT_FALSE(p.m.cpu().interrupts_enabled()) << "an interrupt gate clears IF";
    }
}

TEST(Machine, AFaultWithoutAUsableGateShutsTheProcessorDown)
{
    struct Case {
        const char* what;
        std::uint16_t selector;
        std::uint8_t access;
    };
    // Each case spoils the gate in one way: a target that is not code, 86h without its present
    // bit, or a segment's access byte.
    const Case cases[] = {
        {"the gate names a data descriptor", 0x20, 0x86},
        {"the gate is not present", 0x18, 0x06},
        {"the gate is no gate", 0x18, 0x93},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProtectedMachine p;
        p.gate(0x0D, c.selector, 0x0140, c.access);
        // The double-fault gate is spoiled the same way. The protection fault cannot be delivered,
        // nor can the double fault that follows, and that ends in a shutdown and one counted
        // reset.
        p.gate(0x08, c.selector, 0x0180, c.access);
        const std::uint64_t before = p.m.processor_resets();
        EXPECT_THROW(p.m.address(0x10, 0x1000), CpuReset);
        EXPECT_EQ(p.m.processor_resets(), before + 1);
    }
    // A double-fault handler takes what the fault's own gate could not.
    ProtectedMachine p;
    p.gate(0x0D, 0x20, 0x0140);
    p.gate(0x08, 0x18, 0x0180);
    bool double_fault = false;
    p.m.code().map({0x2018, 0x0000}, "double fault handler", [&](Registers&) { double_fault = true; });
    EXPECT_THROW(p.m.address(0x10, 0x1000), MachineFault) << "its return would restart the faulting access";
    EXPECT_TRUE(double_fault);
}

TEST(Machine, TheKeyboardControllersPulseIsACountedProcessorReset)
{
    Machine m{Profile{}};
    EXPECT_EQ(m.processor_resets(), 0u);
    // Commands F0h to FFh pulse the output lines whose bits are 0. FEh has only bit 0 clear, the
    // processor's reset line; FFh has none.
    EXPECT_THROW(m.out8(0x64, 0xFE), CpuReset);
    EXPECT_THROW(m.out8(0x64, 0xFE), CpuReset);
    EXPECT_EQ(m.processor_resets(), 2u);
    m.out8(0x64, 0xFF); // pulses no line
    EXPECT_EQ(m.processor_resets(), 2u);
}

// A block that costs 1000 accesses, priced in the state the machine is in.
Nanos block_cost(Machine& m)
{
    // Brings the clock up to date first, so that accesses made earlier are not charged to this
    // block; the second poll does the same for the block before the clock is read.
    m.poll();
    const Nanos before = m.clock().now();
    m.memory().fill(0x10000, 1000, 0);
    m.poll();
    return m.clock().now() - before;
}

TEST(Machine, MemoryIsCachedOnlyWithTheBoardsCacheOnAsWell)
{
    Machine m{Profile{}};
    EXPECT_EQ(block_cost(m), 1000 * Machine::kMemoryCostCached) << "the board's cache is on at power-on";
    m.out8(SystemRegisters::kIndexPort, 0xA0); // the system controller routes the chipset's pair
    m.out8(SystemRegisters::kDataPort, 0x18);
    m.out8(0x1882, 0x20);
    m.out8(0x1883, 0x00);
    EXPECT_EQ(block_cost(m), 1000 * Machine::kMemoryCostUncached);
    // The index written to 1882h is still selected, so the data port alone turns bit 1 back on.
    m.out8(0x1883, 0x02);
    EXPECT_EQ(block_cost(m), 1000 * Machine::kMemoryCostCached);

    Profile faulty;
    faulty.faults.push_back(CacheNoSpeedUpFault{});
    Machine f{faulty};
    EXPECT_EQ(block_cost(f), 1000 * Machine::kMemoryCostUncached) << "a cache that does not answer";
}

// The boards' other cache switches: each holds the cache off on its own, and on again it is cached.
TEST(Machine, EveryBoardCacheSwitchHoldsTheCacheOff)
{
    Profile with_bridge;
    // The bridge starts with 30h in its cache register. Off writes 20h and on writes 10h, so bit 4
    // is the one that decides.
    with_bridge.firmware.pci = {{.vendor_id = HostBridge::kVendorId,
                                 .device_id = HostBridge::kDeviceId,
                                 .registers = {{HostBridge::kCacheControl, 0x30}}}};
    const auto l2 = [](Machine& m, std::uint8_t value) {
        PciBus& pci = m.bios().system().pci();
        // The result of find is used unchecked, so this works only on a machine whose profile has
        // the bridge.
        pci.write8(*pci.find(HostBridge::kVendorId, HostBridge::kDeviceId, 0), HostBridge::kCacheControl, value);
    };
    struct Case {
        const char* what;
        Profile profile;
        std::function<void(Machine&)> off, on;
        bool back_at_firmware_start; // the PCI functions are programmed afresh there, the chips are not
    };
    // A word written to EEh carries the register number in its low byte and the value in its high
    // byte: 7FB5h writes 7Fh to register B5h, clearing bit 7. The cache port works the other way
    // round, where a set bit 2 holds the cache off.
    const Case cases[] = {
        {"register B5h bit 7", Profile{}, [](Machine& m) { m.out16(0xEE, 0x7FB5); },
         [](Machine& m) { m.out16(0xEE, 0x80B5); }, false},
        {"the cache port's bit 2, after a status read",
         Profile{},
         [](Machine& m) {
             m.in8(0x808C);
             m.out8(0x80A4, 0x04);
         },
         [](Machine& m) {
             m.in8(0x808C);
             m.out8(0x80A4, 0x00);
         },
         false},
        {"the host bridge's L2 enable", with_bridge, [l2](Machine& m) { l2(m, 0x20); },
         [l2](Machine& m) { l2(m, 0x10); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Machine m{c.profile};
        EXPECT_EQ(block_cost(m), 1000 * Machine::kMemoryCostCached) << "on at power-on";
        c.off(m);
        EXPECT_EQ(block_cost(m), 1000 * Machine::kMemoryCostUncached);
        c.on(m);
        EXPECT_EQ(block_cost(m), 1000 * Machine::kMemoryCostCached);
        // Switched off once more so that the firmware start and then the power cycle each have
        // something to restore.
        c.off(m);
        m.post();
        EXPECT_EQ(block_cost(m), 1000 * (c.back_at_firmware_start ? Machine::kMemoryCostCached
                                                                   : Machine::kMemoryCostUncached));
        m.power_cycle();
        EXPECT_EQ(block_cost(m), 1000 * Machine::kMemoryCostCached) << "power-on values";
    }
}

TEST(Machine, ADisconnectedCacheIsUncached)
{
    Profile p;
    p.faults.push_back(CacheDisconnectedFault{});
    Machine m{p};
    EXPECT_EQ(block_cost(m), 1000 * Machine::kMemoryCostUncached) << "whatever the switches say";
}

TEST(Machine, ParityAndAliasFaultsOfTheProfileReachMemoryAndPortB)
{
    Profile p;
    p.faults.push_back(ParityErrorFault{.address = 0x30005});
    p.faults.push_back(MemoryAliasFault{.address = 0x70000, .length = 0x10000, .alias_of = 0x60000});
    Machine m{p};
    EXPECT_EQ(m.in8(0x61) & 0x80, 0);
    m.memory().read8(0x30005);
    EXPECT_EQ(m.in8(0x61) & 0x80, 0x80) << "the parity-check latch";
    // Bits 2 and 3 set switch the parity checks off and clear the latch; writing 0 arms them
    // again, and the latch must stay clear.
    m.out8(0x61, 0x0C);
    m.out8(0x61, 0x00);
    EXPECT_EQ(m.in8(0x61) & 0x80, 0) << "cleared by the enable bit";
    // The alias keeps the offset within the range: 71234h is 1234h past 70000h, so it lands at
    // 61234h.
    m.memory().write8(0x71234, 0x9C);
    EXPECT_EQ(m.memory().read8(0x61234), 0x9C);
}

} // namespace
} // namespace machine
