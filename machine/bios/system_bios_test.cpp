#include "machine/bios/system_bios.h"

#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "machine/assembly/machine.h"
#include "machine/bios/bios.h"
#include "machine/bios/data_area.h"
#include "machine/bios/rom.h"
#include "testkit/session.h"

namespace machine {
namespace {

Profile with_extended(std::uint32_t kb)
{
    Profile p;
    p.memory.extended_kb = kb;
    return p;
}

struct Booted {
    explicit Booted(const Profile& p = Profile{}) : m(p) { m.post(); }
    Registers int15(Registers r)
    {
        m.interrupt(0x15, r);
        return r;
    }
    Machine m;
};

// --- INT 11H, INT 12H: the data area's words, as a program may have patched them ---

TEST(SystemBios, EquipmentAndMemorySizeComeFromTheDataArea)
{
    Booted b;
    Registers r;
    b.m.interrupt(0x12, r);
    EXPECT_EQ(r.ax, 640);
    b.m.interrupt(0x11, r);
    EXPECT_EQ(r.ax, b.m.memory().peek(0x410) | b.m.memory().peek(0x411) << 8);

    b.m.write16(bda::kSegment, bda::kEquipment, 0x4263);
    b.m.write16(bda::kSegment, bda::kMemorySizeKb, 512);
    b.m.interrupt(0x11, r);
    EXPECT_EQ(r.ax, 0x4263);
    b.m.interrupt(0x12, r);
    EXPECT_EQ(r.ax, 512);
}

// --- INT 15H register interface: one table of register-in, register-out ---

struct Case {
    const char* name;
    std::uint32_t extended_kb;
    std::uint16_t ax, bx = 0, cx = 0, dx = 0;
    // expected
    std::uint16_t out_ax, out_bx = 0, out_cx = 0, out_dx = 0;
    bool cf = false;
    std::optional<std::uint16_t> out_es{};
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class Int15 : public testing::TestWithParam<Case> {};

TEST_P(Int15, AnswersAsTheProgramsExpect)
{
    const Case& c = GetParam();
    Booted b(with_extended(c.extended_kb));
    Registers r;
    r.ax = c.ax;
    r.bx = c.bx;
    r.cx = c.cx;
    r.dx = c.dx;
    r.es = 0x1234;
    r = b.int15(r);
    EXPECT_EQ(r.ax, c.out_ax);
    EXPECT_EQ(r.bx, c.out_bx);
    EXPECT_EQ(r.cx, c.out_cx);
    EXPECT_EQ(r.dx, c.out_dx);
    EXPECT_EQ(r.cf(), c.cf);
    EXPECT_EQ(r.es, c.out_es.value_or(0x1234));
}

const Case kCases[] = {
    // The keyboard intercept hands the scan code on unchanged, with the carry set.
    {"KeyboardIntercept", 15360, 0x4F1C, 0, 0, 0, 0x4F1C, 0, 0, 0, true},
    {"SysReqMake", 15360, 0x8500, 0, 0, 0, 0x0000, 0, 0, 0, false},
    {"SysReqBreak", 15360, 0x8501, 0, 0, 0, 0x0001, 0, 0, 0, false},
    {"DeviceBusyMotorStart", 15360, 0x90FD, 0, 0, 0, 0x00FD, 0, 0, 0, false},
    {"InterruptComplete", 15360, 0x91FD, 0, 0, 0, 0x00FD, 0, 0, 0, false},
    {"ConfigurationTable", 15360, 0xC000, 0, 0, 0, 0x0000, rom::kConfigTable, 0, 0, false, Bios::kRomSegment},
    {"ExtendedNone", 0, 0x8800, 0, 0, 0, 0, 0, 0, 0, false},
    {"Extended1Mb", 1024, 0x8800, 0, 0, 0, 1024, 0, 0, 0, false},
    {"Extended15Mb", 15360, 0x8800, 0, 0, 0, 0x3C00, 0, 0, 0, false},
    // Only what lies below 16 MB: 88h has no way to count past the 24-bit address space.
    {"Extended63MbCapped", 64512, 0x8800, 0, 0, 0, 0x3C00, 0, 0, 0, false},
    {"SizesBelow16Mb", 7360, 0xE801, 0, 0, 0, 7360, 0, 7360, 0, false},
    {"SizesAt16Mb", 15360, 0xE801, 0, 0, 0, 0x3C00, 0, 0x3C00, 0, false},
    {"SizesAbove16Mb", 65536, 0xE801, 0, 0, 0, 0x3C00, 784, 0x3C00, 784, false},
    // Unknown functions: carry and 86h, nothing else touched.
    {"UnknownPointingDevice", 15360, 0xC201, 0x1111, 0x2222, 0x3333, 0x8601, 0x1111, 0x2222, 0x3333, true},
    {"UnknownA20Service", 15360, 0x2401, 0, 0, 0, 0x8601, 0, 0, 0, true},
    {"UnknownMakerFunction", 15360, 0x44F0, 0, 0, 0, 0x86F0, 0, 0, 0, true},
    {"UnknownE8Function", 15360, 0xE820, 0, 0, 0, 0x8620, 0, 0, 0, true},
    {"UnknownZero", 15360, 0x0000, 0, 0, 0, 0x8600, 0, 0, 0, true},
    {"UnknownFF", 15360, 0xFFFF, 0, 0, 0, 0x86FF, 0, 0, 0, true},
    {"EventWaitBadSubfunction", 15360, 0x8302, 0, 0, 0, 0x8602, 0, 0, 0, true},
};

INSTANTIATE_TEST_SUITE_P(SystemBios, Int15, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- AH=86h: CX:DX microseconds of virtual time, with the timer ticking meanwhile ---

TEST(SystemBios, WaitPassesTheVirtualTimeAskedWithTimerInterruptsOn)
{
    Booted b;
    int ticks = 0;
    b.m.code().map({0x9000, 0x0000}, "tick counter", [&](Registers&) {
        ++ticks;
        b.m.out8(0x20, 0x20);
    });
    b.m.set_vector(0x08, {0x9000, 0x0000});

    for (const std::uint32_t us : {0u, 1u, 30000u, 1000000u, 0x00123456u}) {
        Registers r;
        r.ah = 0x86;
        r.cx = static_cast<std::uint16_t>(us >> 16);
        r.dx = static_cast<std::uint16_t>(us);
        ticks = 0;
        const Nanos before = b.m.clock().now();
        r = b.int15(r);
        const Nanos spent = b.m.clock().now() - before;
        EXPECT_FALSE(r.cf());
        EXPECT_GE(spent, us * kMicrosecond) << us;
        EXPECT_LT(spent, us * kMicrosecond + 50 * kMicrosecond) << us << ": only the call's own cost on top";
        // 18.2 ticks a second reach the timer vector while the BIOS waits.
        EXPECT_NEAR(ticks, static_cast<double>(us) / 54925.4, 1.0) << us;
    }
    EXPECT_TRUE(b.m.cpu().interrupts_enabled()) << "the caller's interrupt flag is back";
}

// --- AH=83h: the flag's bit 7 is set when the interval has passed; one wait at a time ---

TEST(SystemBios, EventWaitSetsTheFlagWhenItsTimeHasCome)
{
    Booted b;
    const std::uint32_t flag = 0x5000 * 16 + 0x0010;
    b.m.memory().poke(flag, 0x01);

    Registers r;
    r.ax = 0x8300;
    r.es = 0x5000;
    r.bx = 0x0010;
    r.cx = 0x002D; // 3,000,000 us
    r.dx = 0xC6C0;
    r = b.int15(r);
    ASSERT_FALSE(r.cf());

    Registers again;
    again.ax = 0x8300;
    again = b.int15(again);
    EXPECT_TRUE(again.cf()) << "a second wait while the first is armed";
    EXPECT_EQ(again.ah, SystemBios::kEventBusy);

    b.m.wait(2999 * kMillisecond);
    EXPECT_EQ(b.m.memory().peek(flag), 0x01);
    b.m.wait(2 * kMillisecond);
    EXPECT_EQ(b.m.memory().peek(flag), 0x81) << "bit 7 set, the other bits kept";
    EXPECT_EQ(b.m.memory().peek(bda::kBase + 0xA0) & 1, 0) << "no wait armed any more";

    // Cancelled, a wait never sets its flag.
    b.m.memory().poke(flag, 0x00);
    r.ax = 0x8300;
    r = b.int15(r);
    Registers cancel;
    cancel.ax = 0x8301;
    cancel = b.int15(cancel);
    EXPECT_FALSE(cancel.cf());
    b.m.wait(5 * kSecond);
    EXPECT_EQ(b.m.memory().peek(flag), 0x00);
}

// --- AH=87h: block move through the caller's descriptor table ---

struct MoveTable {
    static constexpr std::uint16_t kSegment = 0x2000;
    static constexpr std::uint32_t kAt = kSegment * 16u;

    static void put(Memory& mem, std::uint16_t selector, std::uint32_t base, std::uint16_t limit)
    {
        const std::uint32_t d = kAt + selector;
        mem.poke(d + 0, static_cast<std::uint8_t>(limit));
        mem.poke(d + 1, static_cast<std::uint8_t>(limit >> 8));
        mem.poke(d + 2, static_cast<std::uint8_t>(base));
        mem.poke(d + 3, static_cast<std::uint8_t>(base >> 8));
        mem.poke(d + 4, static_cast<std::uint8_t>(base >> 16));
        mem.poke(d + 5, 0x93);
        mem.poke(d + 7, static_cast<std::uint8_t>(base >> 24));
    }
    static Registers call(std::uint16_t words)
    {
        Registers r;
        r.ah = 0x87;
        r.es = kSegment;
        r.si = 0;
        r.cx = words;
        return r;
    }
};

void fill(Memory& mem, std::uint32_t at, std::uint32_t n, std::uint8_t seed)
{
    for (std::uint32_t i = 0; i < n; ++i) mem.poke(at + i, static_cast<std::uint8_t>(seed + i * 7));
}

bool same(const Memory& mem, std::uint32_t a, std::uint32_t b, std::uint32_t n)
{
    for (std::uint32_t i = 0; i < n; ++i)
        if (mem.peek(a + i) != mem.peek(b + i)) return false;
    return true;
}

TEST(SystemBios, BlockMoveReachesAboveOneMegabyteWithTheGateOff)
{
    Booted b;
    Memory& mem = b.m.memory();
    ASSERT_FALSE(mem.a20());
    fill(mem, 0x30000, 0x10000, 0x11);
    mem.poke(0x00000, 0x5A); // where 110000h would wrap to through a closed gate

    MoveTable::put(mem, 0x10, 0x30000, 0xFFFF);
    MoveTable::put(mem, 0x18, 0x110000, 0xFFFF);
    Registers r = b.int15(MoveTable::call(0x8000));
    EXPECT_FALSE(r.cf());
    EXPECT_EQ(r.ah, 0);
    EXPECT_TRUE(r.zf());
    EXPECT_TRUE(same(mem, 0x30000, 0x110000, 0x10000));
    EXPECT_EQ(mem.peek(0x00000), 0x5A) << "nothing wrapped to the bottom of memory";
    EXPECT_FALSE(mem.a20()) << "the gate is as the caller left it";

    // And back down, to another place, by its 32-bit base.
    MoveTable::put(mem, 0x10, 0x110000, 0xFFFF);
    MoveTable::put(mem, 0x18, 0x50000, 0xFFFF);
    r = b.int15(MoveTable::call(0x0800));
    EXPECT_FALSE(r.cf());
    EXPECT_TRUE(same(mem, 0x30000, 0x50000, 0x1000));
    EXPECT_NE(mem.peek(0x51000), mem.peek(0x31000)) << "exactly CX words";
    EXPECT_EQ(mem.peek(MoveTable::kAt + 0x08 + 2), 0x00) << "the BIOS filled in the table's own descriptor";
    EXPECT_EQ(mem.peek(MoveTable::kAt + 0x08 + 4), 0x02);
}

TEST(SystemBios, BlockMovePastALimitMovesNothing)
{
    Booted b;
    Memory& mem = b.m.memory();
    fill(mem, 0x30000, 0x200, 0x22);
    MoveTable::put(mem, 0x10, 0x30000, 0x00FF); // 256 bytes
    MoveTable::put(mem, 0x18, 0x120000, 0xFFFF);
    const Registers r = b.int15(MoveTable::call(0x0081)); // 258 bytes
    EXPECT_TRUE(r.cf());
    EXPECT_EQ(r.ah, SystemBios::kMoveFault);
    EXPECT_EQ(mem.peek(0x120000), 0x00);

    const Registers exact = b.int15(MoveTable::call(0x0080));
    EXPECT_FALSE(exact.cf());
    EXPECT_TRUE(same(mem, 0x30000, 0x120000, 0x100));
}

// --- AH=89h: the processor state a protected-mode test addresses memory through ---

// The table of the memory tests: 08h itself, 10h an interrupt table, 18h data, 20h the test window, 28h stack,
// 30h code, 38h for the BIOS.
struct PmTable {
    static constexpr std::uint16_t kSegment = 0x1800;
    static constexpr std::uint16_t kOffset = 0x0100;
    static constexpr std::uint32_t kAt = kSegment * 16u + kOffset;
    static constexpr std::uint32_t kProgram = 0x18000;

    static void put(Memory& mem, std::uint16_t selector, std::uint32_t base, std::uint16_t limit,
                    std::uint8_t access)
    {
        const std::uint32_t d = kAt + selector;
        mem.poke(d + 0, static_cast<std::uint8_t>(limit));
        mem.poke(d + 1, static_cast<std::uint8_t>(limit >> 8));
        mem.poke(d + 2, static_cast<std::uint8_t>(base));
        mem.poke(d + 3, static_cast<std::uint8_t>(base >> 8));
        mem.poke(d + 4, static_cast<std::uint8_t>(base >> 16));
        mem.poke(d + 5, access);
        mem.poke(d + 6, 0);
        mem.poke(d + 7, static_cast<std::uint8_t>(base >> 24));
    }
    static void build(Memory& mem, std::uint32_t window)
    {
        put(mem, 0x08, kAt, 0x0058, 0x93);
        put(mem, 0x10, 0x40000, 0x0800, 0x93);
        put(mem, 0x18, kProgram, 0xFFFF, 0x93);
        put(mem, 0x20, window, 0xFFFF, 0x93);
        put(mem, 0x28, kProgram, 0x0200, 0x93);
        put(mem, 0x30, kProgram, 0xFFFF, 0x9B);
        put(mem, 0x40, 0xB0000, 0x1000, 0x93);
        put(mem, 0x48, 0xB8000, 0x4000, 0x93);
        put(mem, 0x50, 0x50000, 0xFFFF, 0x93);
    }
    static Registers call(std::uint8_t master, std::uint8_t slave)
    {
        Registers r;
        r.ah = 0x89;
        r.bh = master;
        r.bl = slave;
        r.es = kSegment;
        r.si = kOffset;
        return r;
    }
};

TEST(SystemBios, ProtectedModeSwitchLoadsTheTablesAndTheSelectors)
{
    Booted b;
    Memory& mem = b.m.memory();
    PmTable::build(mem, 0x01230000);
    const Registers r = b.int15(PmTable::call(0x08, 0x70));

    ASSERT_FALSE(r.cf()) << "AH=" << int(r.ah);
    EXPECT_EQ(r.ah, 0);
    EXPECT_TRUE(b.m.cpu().protected_mode());
    EXPECT_EQ(b.m.cpu().gdtr.base, PmTable::kAt);
    EXPECT_EQ(b.m.cpu().gdtr.limit, 0x0058);
    EXPECT_EQ(b.m.cpu().idtr.base, 0x40000u);
    EXPECT_EQ(b.m.cpu().idtr.limit, 0x0800);
    EXPECT_EQ(r.ds, 0x18);
    EXPECT_EQ(r.es, 0x20);
    EXPECT_EQ(r.ss, 0x28);
    EXPECT_EQ(r.cs, 0x30);

    const Cpu& cpu = b.m.cpu();
    EXPECT_EQ(cpu.descriptor_base(mem, r.ds), PmTable::kProgram);
    EXPECT_EQ(cpu.descriptor_base(mem, r.es), 0x01230000u);
    EXPECT_EQ(cpu.descriptor_base(mem, 0x08), PmTable::kAt) << "the table addresses itself";
    EXPECT_EQ(cpu.descriptor_base(mem, 0x48), 0xB8000u);
    EXPECT_EQ(cpu.descriptor_base(mem, 0x38), rom::kBase) << "the BIOS put its code segment in 38h";
    EXPECT_EQ(cpu.descriptor_limit(mem, 0x28), 0x0200u);
    EXPECT_TRUE(mem.a20()) << "the gate is open for addresses above 1 MB";

    // Moving the window's base is how the tests walk extended memory.
    mem.poke(PmTable::kAt + 0x20 + 4, 0x15);
    EXPECT_EQ(cpu.descriptor_base(mem, 0x20), 0x01150000u);
}

TEST(SystemBios, ProtectedModeSwitchReprogramsTheControllersAndMasksThem)
{
    for (const auto& [master, slave] : {std::pair<std::uint8_t, std::uint8_t>{0x08, 0x70}, {0x20, 0x28}}) {
        Booted b;
        PmTable::build(b.m.memory(), 0x100000);
        const Registers r = b.int15(PmTable::call(master, slave));
        ASSERT_FALSE(r.cf());
        EXPECT_EQ(b.m.pic().vector_base(Pic::kMaster), master);
        EXPECT_EQ(b.m.pic().vector_base(Pic::kSlave), slave);
        EXPECT_EQ(b.m.pic().imr(Pic::kMaster), 0xFF);
        EXPECT_EQ(b.m.pic().imr(Pic::kSlave), 0xFF);
    }
}

TEST(SystemBios, ProtectedModeSwitchIsRefusedInVirtual8086Mode)
{
    Profile p;
    p.cpu.v86 = true;
    Booted b(p);
    PmTable::build(b.m.memory(), 0x100000);
    const Registers r = b.int15(PmTable::call(0x08, 0x70));
    EXPECT_TRUE(r.cf());
    EXPECT_NE(r.ah, 0);
    EXPECT_FALSE(b.m.cpu().cr0() & Cpu::kPe);
    EXPECT_EQ(b.m.cpu().gdtr.base, 0u);
}

TEST(SystemBios, ProtectedModeSwitchIsRefusedByAFirmwareWithoutIt)
{
    Profile p;
    p.faults.push_back(ProtectedModeRefusedFault{});
    Booted b(p);
    PmTable::build(b.m.memory(), 0x100000);
    const Registers r = b.int15(PmTable::call(0x08, 0x70));
    EXPECT_TRUE(r.cf());
    EXPECT_EQ(r.ah, SystemBios::kUnsupported);
    EXPECT_FALSE(b.m.cpu().protected_mode());
    EXPECT_EQ(b.m.pic().vector_base(Pic::kMaster), 0x08) << "nothing of the switch was done";
    EXPECT_EQ(b.m.pic().imr(Pic::kMaster), Booted().m.pic().imr(Pic::kMaster));
}

// The memory tests' whole step: switch, write through the window, reset through the keyboard controller with
// shutdown code 05h, and continue at 40:67h in real mode with the written bytes in place.
TEST(SystemBios, ProtectedModeStepReturnsThroughAProcessorReset)
{
    bool resumed = false;
    bool real_mode_after = false;
    std::uint8_t byte_after = 0;
    testkit::Session s(with_extended(4096), [&](Machine& m) {
        m.code().map({0x1800, 0x0400}, "resume point", [&](Registers&) {
            resumed = true;
            real_mode_after = !m.cpu().protected_mode();
            byte_after = m.memory().read8(0x2A0000);
        });
        m.write16(bda::kSegment, bda::kResumePointer, 0x0400);
        m.write16(bda::kSegment, bda::kResumePointer + 2, 0x1800);
        m.out8(0x70, 0x8F);
        m.out8(0x71, 0x05);
        PmTable::build(m.memory(), 0x2A0000);
        Registers r = PmTable::call(0x08, 0x70);
        m.interrupt(0x15, r);
        if (r.cf()) return 2;
        m.memory().write8(m.cpu().descriptor_base(m.memory(), r.es) + 0, 0xC3);
        m.out8(0x64, 0xFE);
        return 1; // the reset never comes back here
    });
    s.run_until_idle();
    EXPECT_TRUE(s.ended());
    EXPECT_EQ(s.fault(), "");
    EXPECT_EQ(s.exit_code(), 0);
    EXPECT_TRUE(resumed);
    EXPECT_TRUE(real_mode_after);
    EXPECT_EQ(byte_after, 0xC3);
}

// --- the PCI relay: AX=44FEh/44FFh with PCI BIOS functions in BX ---

Profile with_pci()
{
    Profile p;
    p.firmware.pci = {
        {.bus = 0, .device = 6, .function = 0, .vendor_id = 0x1179, .device_id = 0x0606,
         .registers = {{0x70, 0x0E}, {0x80, 0x20}, {0x81, 0x00}, {0x82, 0xFC}, {0x83, 0x03}}},
        {.bus = 0, .device = 1, .function = 0, .vendor_id = 0x1179, .device_id = 0x0601},
        {.bus = 2, .device = 3, .function = 1, .vendor_id = 0x1179, .device_id = 0x0606},
    };
    return p;
}

Registers find(std::uint16_t vendor, std::uint16_t device, std::uint16_t index)
{
    Registers r;
    r.ax = 0x44FE;
    r.bx = 0xB102;
    r.cx = device;
    r.dx = vendor;
    r.si = index;
    return r;
}

TEST(SystemBios, PciRelayFindsFunctionsInLocationOrder)
{
    Booted b(with_pci());
    Registers r = b.int15(find(0x1179, 0x0606, 0));
    EXPECT_FALSE(r.cf());
    EXPECT_EQ(r.ah, 0);
    EXPECT_EQ(r.bh, 0x00);
    EXPECT_EQ(r.bl, 0x30) << "device 6 x 8 + function 0";

    r = b.int15(find(0x1179, 0x0606, 1));
    EXPECT_FALSE(r.cf());
    EXPECT_EQ(r.bx, 0x0219);

    r = b.int15(find(0x1179, 0x0606, 2));
    EXPECT_TRUE(r.cf());
    EXPECT_EQ(r.ah, 0x86) << "device not found";

    r = b.int15(find(0x10B9, 0x0606, 0));
    EXPECT_TRUE(r.cf());
    EXPECT_EQ(r.ah, 0x86);

    r = b.int15(find(0xFFFF, 0x0606, 0));
    EXPECT_TRUE(r.cf());
    EXPECT_EQ(r.ah, 0x83) << "bad vendor";

    Booted none;
    r = none.int15(find(0x1179, 0x0606, 0));
    EXPECT_TRUE(r.cf()) << "the default machine has no PCI functions";
}

TEST(SystemBios, PciRelayRefusesFunctionsItDoesNotRelay)
{
    Booted b(with_pci());
    for (const std::uint16_t f : {0xB101, 0xB103, 0xB107, 0xB10E, 0x0000}) {
        Registers r;
        r.ax = 0x44FE;
        r.bx = f;
        r = b.int15(r);
        EXPECT_TRUE(r.cf()) << std::hex << f;
        EXPECT_EQ(r.ah, 0x81) << std::hex << f;
    }
}

// Reads and writes carry the location in the upper half of EBX and double words in ECX.
template <class R>
void put_location(R& r, std::uint16_t at)
{
    r.ebx = static_cast<std::uint32_t>(at) << 16 | r.bx;
}

template <class R>
std::uint32_t ecx_of(const R& r)
{
    return r.ecx;
}

template <class R>
void relay_reads_and_writes(Booted& b)
{
    const auto call = [&](std::uint16_t ax, std::uint16_t function, std::uint16_t at, std::uint16_t reg,
                          std::uint32_t value) {
        R r;
        r.ax = ax;
        r.bx = function;
        put_location(r, at);
        r.di = reg;
        r.ecx = value;
        return b.int15(r);
    };
    R r = call(0x44FE, 0xB108, 0x0030, 0x70, 0);
    EXPECT_FALSE(r.cf());
    EXPECT_EQ(r.cl, 0x0E);
    r = call(0x44FE, 0xB108, 0x0030, 0x00, 0);
    EXPECT_EQ(r.cl, 0x79) << "the vendor identifier's low byte";
    r = call(0x44FE, 0xB10A, 0x0030, 0x80, 0);
    EXPECT_EQ(ecx_of(r), 0x03FC0020u);
    r = call(0x44FE, 0xB109, 0x0030, 0x02, 0);
    EXPECT_EQ(r.cx, 0x0606);

    r = call(0x44FF, 0xB10B, 0x0030, 0x70, 0x1F);
    EXPECT_FALSE(r.cf());
    EXPECT_EQ(call(0x44FE, 0xB108, 0x0030, 0x70, 0).cl, 0x1F);
    // Some callers write through 44FEh.
    call(0x44FE, 0xB10B, 0x0030, 0x58, 0x01);
    EXPECT_EQ(call(0x44FE, 0xB108, 0x0030, 0x58, 0).cl, 0x01);
    // The dock bus's register 00h takes a double word and gives it back.
    call(0x44FF, 0xB10D, 0x0030, 0x00, 0xAAAAAAAAu);
    EXPECT_EQ(ecx_of(call(0x44FE, 0xB10A, 0x0030, 0x00, 0)), 0xAAAAAAAAu);
    call(0x44FF, 0xB10C, 0x0030, 0x8C, 0x1234);
    EXPECT_EQ(call(0x44FE, 0xB108, 0x0030, 0x8D, 0).cl, 0x12);

    // An empty slot: all ones, writes lost, no failure (the bus answers for nobody).
    r = call(0x44FE, 0xB10A, 0x0038, 0x00, 0);
    EXPECT_FALSE(r.cf());
    EXPECT_EQ(ecx_of(r), 0xFFFFFFFFu);
    call(0x44FF, 0xB10B, 0x0038, 0x40, 0x00);
    EXPECT_EQ(call(0x44FE, 0xB108, 0x0038, 0x40, 0).cl, 0xFF);

    // Misaligned word and double-word registers.
    for (const auto& [function, reg] : {std::pair<std::uint16_t, std::uint16_t>{0xB109, 0x71}, {0xB10A, 0x82},
                                        {0xB10C, 0x01}, {0xB10D, 0x02}, {0xB108, 0x100}}) {
        r = call(0x44FE, function, 0x0030, reg, 0);
        EXPECT_TRUE(r.cf()) << std::hex << function << " " << reg;
        EXPECT_EQ(r.ah, 0x87);
    }

    // A new start of the firmware puts the power-on contents back.
    b.m.post();
    EXPECT_EQ(call(0x44FE, 0xB108, 0x0030, 0x70, 0).cl, 0x0E);
}

template <class R>
concept HasWideRegisters = requires(R r) {
    r.ebx;
    r.ecx;
};

template <class R>
void check_relay_reads_and_writes()
{
    if constexpr (HasWideRegisters<R>) {
        Booted b(with_pci());
        relay_reads_and_writes<R>(b);
    } else {
        GTEST_SKIP() << "the register set has no 32-bit halves to carry the location in";
    }
}

TEST(SystemBios, PciRelayReadsAndWritesConfigurationRegisters) { check_relay_reads_and_writes<Registers>(); }

} // namespace
} // namespace machine
