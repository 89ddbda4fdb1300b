// The MEMORY TEST's cache sub-test from HURVEL's menus: the probe's counts with the cache on and off, what it
// leaves as it found, and the faults it finds; then each form of the switch by its ports, its PCI calls and its
// pass and fail paths.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "machine/bios/bios.h"
#include "machine/bios/system_bios.h"
#include "machine/devices/cache_port.h"
#include "machine/devices/chipset_config.h"
#include "machine/devices/controller_registers.h"
#include "machine/devices/host_bridge.h"
#include "groups/memory/memory_testing.h"

namespace groups::memory {
namespace {

using namespace testing;

// The end is exclusive: 32 KB at segment 7000h, which the log entries below show as 00h and 70h,
// the segment's low and high byte.
constexpr std::uint32_t kProbeArea = 0x70000, kProbeEnd = 0x78000;
// With both bits clear in CR0 the processor's cache is on, so a masked value of 0 is the normal
// state.
constexpr std::uint32_t kCacheBits = machine::Cpu::kCd | machine::Cpu::kNw;

// The number starts at column 20, right behind the 12-column label at column 8. stoi skips leading
// blanks but throws on a field without digits, so call this only while the counts are on the
// screen.
int count_shown(MemoryRun& r, int row) { return std::stoi(r.at(row, 20, 5)); }

// The counts are drawn when a pass ends, and the sub-test menu a single pass comes back to covers them: they
// are seen during the next pass of a TEST LOOP run. Sub-test 06 looped until its second pass is under way.
void second_pass_under_way(MemoryRun& r)
{
    // A failed ASSERT returns from this helper only; the calling test goes on and reads whatever
    // the screen holds.
    ASSERT_TRUE(r.advance_until("PASS COUNT: 00001", 50 * machine::kMillisecond)) << r.session->screen().text();
}

// From the sub-test menu a single pass of sub-test 06 came back to: the same sub-test, TEST LOOP on this time.
void loop_again(MemoryRun& r)
{
    r.keys({keys::kEnter, keys::kRight});
    r.start_run(true);
    second_pass_under_way(r);
}

// Ctrl+Break ends the loop at the sub-test menu.
void stop_loop(MemoryRun& r)
{
    r.press({keys::kCtrlBreak});
    EXPECT_TRUE(r.in_subtest_menu());
}

// A program that finds the processor's cache bits and the chipset's cache control as given.
std::function<void(MemoryRun&)> entered_with(std::uint32_t cr0_bits, std::uint8_t cache_control)
{
    // Both values are copied into the lambda, as it runs after this function has returned.
    return [cr0_bits, cache_control](MemoryRun& r) {
        machine::Machine& m = r.program->machine();
        // The OR can only set bits: with 0 the register stays as the machine has it.
        m.set_cr0(m.cpu().cr0() | cr0_bits);
        // A0h and 18h go to E4h and E5h before the index at 1882h and the value at 1883h, the
        // order the chipset register's form uses too.
        m.out8(0xE4, 0xA0);
        m.out8(0xE5, 0x18);
        m.out8(0x1882, 0x20);
        m.out8(0x1883, cache_control);
        r.program->jump(framework::Routine::TaskSelect);
    };
}

TEST(MemoryCache, TheCachedRunIsClearlyFasterAndTheProbeAreaIsKept)
{
    MemoryRun r;
    // Every seventh byte gets the low byte of its address (00h, 07h, 0Eh and so on), so that an
    // area handed back blank or full of the probe's own bytes shows in the checksum.
    for (std::uint32_t a = kProbeArea; a < kProbeEnd; a += 7)
        r.machine().memory().poke(a, static_cast<std::uint8_t>(a));
    const std::uint64_t before = checksum(r.machine(), kProbeArea, kProbeEnd);
    r.start(6);
    EXPECT_EQ(r.run_state(), "COMPLETED  ");
    EXPECT_TRUE(r.logged().empty());
    EXPECT_EQ(r.address_field(), "00070000");
    EXPECT_EQ(checksum(r.machine(), kProbeArea, kProbeEnd), before);
    // Read after the single pass has ended: during the loop below the probe may have the cache
    // switched either way.
    EXPECT_EQ(r.machine().cpu().cr0() & kCacheBits, 0u);
    EXPECT_EQ(r.machine().chipset().value(0x20), machine::ChipsetConfig::kCacheControlAtPowerOn);

    loop_again(r);
    EXPECT_EQ(r.at(12, 0, 22), "3 second test count : ");
    EXPECT_EQ(r.at(13, 8, 12), "Cache on  = ");
    EXPECT_EQ(r.at(14, 8, 12), "Cache off = ");
    const int on = count_shown(r, 13), off = count_shown(r, 14);
    EXPECT_GT(on, 4 * off) << on << " against " << off;
    // Without this floor the ratio above would also hold for nearly empty counts, such as 1
    // against 0.
    EXPECT_GT(off, 100);
    stop_loop(r);
    EXPECT_TRUE(r.logged().empty());
}

TEST(MemoryCache, ACacheThatDoesNotSpeedUpIsACacheError)
{
    MemoryRun r(with_faults({machine::CacheNoSpeedUpFault{}}));
    r.start(6);
    EXPECT_TRUE(r.halted());
    EXPECT_EQ(r.message(), "RAM - CACHE MEMORY ERROR      ");
    // The halt leaves the counts on the screen, so no second pass is needed here.
    const int on = count_shown(r, 13), off = count_shown(r, 14);
    EXPECT_LE(on, off + 5);
    // The sub-test and status are followed by the segment's two bytes, the offset, the low byte of
    // the cached count and 03h. A count of 300 (12Ch) would be logged as 2Ch, hence the cast.
    EXPECT_EQ(r.logged(),
              (std::vector<Logged>{{6, 0xDD, 0x00, 0x70, 0x0000, static_cast<std::uint8_t>(on), 0x03}}));
}

TEST(MemoryCache, TheCacheIsLeftAsItWasFound)
{
    struct Case {
        const char* what;
        std::uint32_t cr0_bits;
        std::uint8_t cache_control;
        bool passes;
    };
    const Case cases[] = {
        {"the processor's cache off: the cached run switches it on for itself", kCacheBits, 0x03, true},
        {"the board's cache off: no run is cached", 0, 0x00, false},
        {"the board's cache in its other mode", 0, 0x01, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryRun r(testkit::test_machine(), memory_model(), entered_with(c.cr0_bits, c.cache_control));
        r.start(6);
        EXPECT_EQ(r.halted(), !c.passes);
        if (!c.passes) {
            EXPECT_EQ(r.message(), "RAM - CACHE MEMORY ERROR      ");
        }
        // Both checks also run after the failing case, so the restore has to come before the error
        // halts the program. For the rows with 0 this one relies on the machine starting with both
        // bits clear.
        EXPECT_EQ(r.machine().cpu().cr0() & kCacheBits, c.cr0_bits);
        EXPECT_EQ(r.machine().chipset().value(0x20), c.cache_control);
    }
}

TEST(MemoryCache, AProbeThatReadsBackWrongReportsItsPhaseAndOffset)
{
    // 5Ah has bit 0 clear, so a bit stuck at 1 reads back as 5Bh and the compare must fail.
    // Address 71234h is offset 1234h in segment 7000h; the log holds the next offset, 1235h.
    MemoryRun r(with_faults({machine::StuckBitFault{.address = 0x71234, .bit = 0, .value = 1}}));
    r.start(6);
    EXPECT_TRUE(r.halted());
    EXPECT_EQ(r.message(), "DATA COMPARE ERROR            ");
    EXPECT_EQ(r.logged(), (std::vector<Logged>{{6, 0xFF, 0x00, 0x70, 0x1235, 0x5A, 0x01}}))
        << "the offset past the byte, 5Ah expected, the cached phase";
    EXPECT_EQ(r.machine().cpu().cr0() & kCacheBits, 0u);
    EXPECT_EQ(r.machine().code().find({0x7000, 0x0000}), nullptr) << "the probe's copy is gone after the test";
}

TEST(MemoryCache, RunsThatCrossMidnightStillEndAfterTheirTicks)
{
    // This machine keeps the default clock and supplies the counts to compare with. Both machines
    // are read in their second pass.
    MemoryRun healthy;
    healthy.start(6);
    loop_again(healthy);
    machine::Profile p = testkit::test_machine();
    p.clock.start = machine::DateTime{.year = 1995, .month = 1, .day = 2, .hour = 23, .minute = 59, .second = 54};
    MemoryRun r(p);
    r.start(6);
    EXPECT_EQ(r.run_state(), "COMPLETED  ");
    loop_again(r);
    // The BIOS tick count has its low word at 0040:006C and its high part at 0040:006E. Just
    // before midnight it is near 1800B0h; a value under 1000h, less than four minutes' worth,
    // shows that the rollover has happened.
    EXPECT_LT(r.session->peek16(0x40, 0x6C) | r.session->peek(0x40, 0x6E) << 16, 0x1000) << "the count began anew";
    // A run whose end was missed at the rollover would last too long, and one ended early would
    // count too little; either would move its count away from the healthy one.
    EXPECT_NEAR(count_shown(r, 13), count_shown(healthy, 13), 20);
    EXPECT_NEAR(count_shown(r, 14), count_shown(healthy, 14), 20);
    stop_loop(r);
}

// --- the forms ---

constexpr std::uint32_t kL2Found = 0x00001235; // the bridge's cache control at power-on: bit 4, L2 on

// HURVEL's default machine with the maker's host bridge fitted, its cache control as given.
machine::Profile with_host_bridge(std::uint32_t cache_control = kL2Found,
                                  machine::Profile p = testkit::test_machine())
{
    machine::Profile::Firmware::PciFunction bridge{.vendor_id = machine::HostBridge::kVendorId,
                                                   .device_id = machine::HostBridge::kDeviceId};
    // Splits the value into register bytes, lowest first: 1235h gives 35h at 80h, 12h at 81h and
    // 00h at 82h and 83h.
    for (std::uint8_t i = 0; i < 4; ++i)
        bridge.registers.push_back({static_cast<std::uint8_t>(0x80 + i), static_cast<std::uint8_t>(cache_control >> 8 * i)});
    p.firmware.pci.push_back(bridge);
    return p;
}

// The named form of each cache switch.
MemoryForm form_of(CacheSwitch how)
{
    switch (how) {
    case CacheSwitch::ChipsetRegister: return generation4_form();
    case CacheSwitch::SystemRegisterB5: return generation3_form();
    case CacheSwitch::SystemRegisterB5AfterConnectCheck: return connect_check_form();
    case CacheSwitch::SystemRegisterB5ReadAtEachSwitch: return swapped_passes_form();
    case CacheSwitch::CachePort80A4: return cache_port_form();
    case CacheSwitch::HostBridgeL2:
        return l2_cache_form(PciIds{.vendor = machine::HostBridge::kVendorId, .device = machine::HostBridge::kDeviceId});
    }
    // Reached only by a value outside the cases above. As the switch has no default label, a
    // compiler can warn when a new enumerator has no form here.
    return {};
}

machine::Profile machine_for(CacheSwitch how)
{
    return how == CacheSwitch::HostBridgeL2 ? with_host_bridge() : testkit::test_machine();
}

// Call this only on a machine with the bridge fitted: the result of find is dereferenced as it
// comes.
std::uint32_t l2_control(machine::Machine& m)
{
    machine::PciBus& pci = m.bios().system().pci();
    return pci.read32(*pci.find(machine::HostBridge::kVendorId, machine::HostBridge::kDeviceId, 0), 0x80);
}

// One traced port access, its width in bits. A 16-bit write reaches two neighbouring ports: C0B5h
// at EEh puts index B5h in EEh and C0h in EFh, so one entry stands for an index and its data.
struct Access {
    std::uint16_t port, value;
    bool write;
    std::uint8_t width;
    friend bool operator==(const Access&, const Access&) = default;
};

// Lets gtest print a list that differs. Without the cast to int the width would come out as a
// character.
std::ostream& operator<<(std::ostream& os, const Access& a)
{
    return os << (a.write ? "out" : "in") << int(a.width) << " " << std::hex << a.port << " " << a.value;
}

// A call through the maker's PCI relay: the function in BX, the register in DI and ECX as it came back (what
// was read or written); a find shows the vendor and device it asked for instead.
struct PciCall {
    std::uint16_t ax, function;
    std::uint8_t reg;
    std::uint32_t value;
    friend bool operator==(const PciCall&, const PciCall&) = default;
};

std::ostream& operator<<(std::ostream& os, const PciCall& c)
{
    return os << std::hex << c.ax << " " << c.function << " reg " << int(c.reg) << " " << c.value;
}

// The relay's calls on INT 15H from now on, passed on to the BIOS.
void record_pci_calls(MemoryRun& r, std::vector<PciCall>& calls)
{
    machine::Machine& m = r.machine();
    // Read before the vector is replaced, so that the hook calls the BIOS handler and not itself.
    const machine::CodeAddress bios = m.vector(0x15);
    const machine::CodeAddress hook{0x0000, 0x04F0};
    ASSERT_EQ(m.code().find(hook), nullptr);
    // The recorder keeps a reference to calls, so the vector must live as long as the machine can
    // still issue INT 15H.
    m.code().map(hook, "PCI call recorder", [&m, bios, &calls](machine::Registers& regs) {
        // Both the test of AX and the copy are taken before the call, as the handler may change
        // the registers it is given.
        const bool relay = regs.ax == 0x44FE || regs.ax == 0x44FF;
        const machine::Registers asked = regs;
        m.call(bios, regs, "INT 15H");
        if (!relay) return;
        // A find is recorded by what it asked for, DX above CX: 4B44h and 0604h give 4B440604h.
        // The other calls take ECX from after the call, which for a read is the value read.
        if (asked.bx == 0xB102)
            calls.push_back({asked.ax, asked.bx, 0, std::uint32_t{asked.dx} << 16 | asked.cx});
        else
            calls.push_back({asked.ax, asked.bx, static_cast<std::uint8_t>(asked.di), regs.ecx});
    });
    m.set_vector(0x15, hook);
}

// Keeps the ports that the forms switch the cache with and drops the rest, such as port 61h. A
// form that uses another port needs it in this list, or its accesses go unseen in the comparison.
bool cache_port(std::uint16_t port)
{
    for (const std::uint16_t p : {0xE4, 0xE5, 0x1882, 0x1883, 0xEE, 0xEF, 0x808C, 0x80A4})
        if (port == p) return true;
    return false;
}

TEST(MemoryCache, CacheFormsByTheirPortsAndPciCalls)
{
    struct Case {
        const char* what;
        CacheSwitch how;
        std::vector<Access> accesses;
        std::vector<PciCall> pci;
        std::uint64_t flushes; // before the uncached run, and the L2 form's before it enables the L2 cache
    };
    // The two word writes that set the register: 18A0h puts A0h in E4h and 18h in E5h, 0320h puts
    // index 20h in 1882h and 03h in 1883h.
    const Access chipset_back{0xE4, 0x18A0, true, 16}, chipset_value{0x1882, 0x0320, true, 16};
    // The lists are compared whole and in order, so an extra read or a missing restore fails the
    // case. In the L2 row the uncached run clears bit 4 of the value just read, 1235h to 1225h,
    // and the last write sets it again. The row that reads B5h at every switch ends with 80h and
    // not the C0h found, as its second read replaced the first.
    const Case cases[] = {
        {"the chipset's register 20h, written back twice with the value read",
         CacheSwitch::ChipsetRegister,
         {{0xE4, 0x18A0, true, 16}, {0x1882, 0x20, true, 8}, {0x1883, 0x03, false, 8}, chipset_back, chipset_value,
          chipset_back, chipset_value},
         {},
         1},
        {"system register B5h, C0h for the cached run, 00h for the other",
         CacheSwitch::SystemRegisterB5,
         {{0xEE, 0xB5, true, 8}, {0xEF, 0xC0, false, 8}, {0xEE, 0xC0B5, true, 16}, {0xEE, 0x00B5, true, 16},
          {0xEE, 0xC0B5, true, 16}},
         {},
         1},
        {"the board status first, then as register B5h",
         CacheSwitch::SystemRegisterB5AfterConnectCheck,
         {{0xE4, 0xE0, true, 8}, {0xE5, 0x00, false, 8}, {0xEE, 0xB5, true, 8}, {0xEF, 0xC0, false, 8},
          {0xEE, 0xC0B5, true, 16}, {0xEE, 0x00B5, true, 16}, {0xEE, 0xC0B5, true, 16}},
         {},
         1},
        {"register B5h read at every switch: 80h, 7Fh, and the value read last put back",
         CacheSwitch::SystemRegisterB5ReadAtEachSwitch,
         {{0xEE, 0xB5, true, 8}, {0xEF, 0xC0, false, 8}, {0xEE, 0x80B5, true, 16}, {0xEE, 0xB5, true, 8},
          {0xEF, 0x80, false, 8}, {0xEE, 0x7FB5, true, 16}, {0xEE, 0x80B5, true, 16}},
         {},
         1},
        {"the cache port: off after a status read for the second run, on again at the end",
         CacheSwitch::CachePort80A4,
         {{0x808C, 0x00, false, 8}, {0x80A4, 0x04, true, 8}, {0x808C, 0x04, false, 8}, {0x80A4, 0x00, true, 8}},
         {},
         0},
        {"the host bridge's L2 enable through the PCI relay",
         CacheSwitch::HostBridgeL2,
         {},
         {{0x44FE, 0xB102, 0, 0x4B440604},
          {0x44FE, 0xB10A, 0x80, kL2Found},
          {0x44FF, 0xB10B, 0x8C, 0x03},
          {0x44FF, 0xB10D, 0x80, 0x03FC0020},
          {0x44FF, 0xB10D, 0x80, kL2Found},
          {0x44FE, 0xB10A, 0x80, kL2Found},
          {0x44FF, 0xB10D, 0x80, 0x00001225},
          {0x44FE, 0xB10A, 0x80, 0x00001225},
          {0x44FF, 0xB10D, 0x80, kL2Found}},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryRun r(machine_for(c.how), memory_model(form_of(c.how)));
        // Selects the sub-test without starting it: the recorder, the flush count and the port
        // trace must be in place before Enter, and accesses made earlier stay out of the lists.
        r.choose(6);
        std::vector<PciCall> pci;
        record_pci_calls(r, pci);
        // The counter may have moved before the sub-test, so the case compares the difference.
        const std::uint64_t flushes = r.machine().cpu().cache_invalidations();
        r.session->trace_ports(true);
        r.press({keys::kEnter});
        EXPECT_EQ(r.run_state(), "COMPLETED  ");
        std::vector<Access> seen;
        for (const machine::PortAccess& a : r.session->port_trace())
            if (cache_port(a.port)) seen.push_back({a.port, a.value, a.write, a.width});
        EXPECT_EQ(seen, c.accesses);
        EXPECT_EQ(pci, c.pci);
        EXPECT_EQ(r.machine().cpu().cache_invalidations() - flushes, c.flushes);
    }
}

// Each switch of the cache port is followed by reads of port 61h until its refresh toggle changes.
TEST(MemoryCache, TheCachePortSwitchWaitsForARefreshToggle)
{
    MemoryRun r(testkit::test_machine(), memory_model(form_of(CacheSwitch::CachePort80A4)));
    r.choose(6);
    r.session->trace_ports(true);
    r.press({keys::kEnter});
    const std::vector<machine::PortAccess>& trace = r.session->port_trace();
    int switches = 0;
    for (std::size_t i = 0; i < trace.size(); ++i) {
        if (!(trace[i].write && trace[i].port == 0x80A4)) continue;
        ++switches;
        std::size_t j = i + 1;
        // A switch must not be the last access, or the lines below would index past the end of the
        // trace.
        ASSERT_LT(j, trace.size());
        ASSERT_EQ(trace[j].port, 0x61);
        // Bit 4 of port 61h changes with memory refresh. For reads of 20h, 20h and 30h, first is 0
        // and the loop stops on the third read, whose 10h differs from it.
        const std::uint16_t first = trace[j].value & 0x10;
        while (j + 1 < trace.size() && trace[j + 1].port == 0x61 && !trace[j + 1].write &&
               (trace[j].value & 0x10) == first)
            ++j;
        // If the reads ran out before the bit changed, j still stands on a value equal to first
        // and this fails.
        EXPECT_NE(trace[j].value & 0x10, first) << "switch " << switches << ": the reads end at the toggle";
    }
    EXPECT_EQ(switches, 2); // off for the second run, on again at the end
}

// Each form on the machine it needs passes; a cache that does not speed up fails every form with DDh; the
// faults that only one form looks for stop it with their own status before anything is timed.
TEST(MemoryCache, EachFormPassesOnAHealthyMachineAndFailsOnItsFaults)
{
    struct Case {
        const char* what;
        CacheSwitch how;
        std::vector<machine::Fault> faults;
        bool bridge_fitted;
        std::uint8_t status; // 0: the sub-test passes
        std::string on_text, off_text;
    };
    const std::vector<machine::Fault> no_speed_up{machine::CacheNoSpeedUpFault{}};
    const std::vector<machine::Fault> disconnected{machine::CacheDisconnectedFault{}};
    // The same disconnected cache gives CCh only in the form that checks the board status first;
    // the cache port's form finds it by timing, as DDh. The labels are matched exactly as each
    // form draws them, "Cashe" and "L2che" included.
    const Case cases[] = {
        {"chipset register, healthy", CacheSwitch::ChipsetRegister, {}, false, 0, "Cache on  = ", "Cache off = "},
        {"register B5h, healthy", CacheSwitch::SystemRegisterB5, {}, false, 0, "Cache on  = ", "Cache off = "},
        {"register B5h, no speed-up", CacheSwitch::SystemRegisterB5, no_speed_up, false, 0xDD, "Cache on  = ",
         "Cache off = "},
        {"connect check, healthy", CacheSwitch::SystemRegisterB5AfterConnectCheck, {}, false, 0, "Cache on  = ",
         "Cache off = "},
        {"connect check, no speed-up", CacheSwitch::SystemRegisterB5AfterConnectCheck, no_speed_up, false, 0xDD,
         "Cache on  = ", "Cache off = "},
        {"connect check, the cache memory not connected", CacheSwitch::SystemRegisterB5AfterConnectCheck,
         disconnected, false, 0xCC, "", ""},
        {"register B5h read at each switch, healthy", CacheSwitch::SystemRegisterB5ReadAtEachSwitch, {}, false, 0,
         "Cache on  = ", "Cache off = "},
        {"register B5h read at each switch, no speed-up", CacheSwitch::SystemRegisterB5ReadAtEachSwitch, no_speed_up,
         false, 0xDD, "Cache on  = ", "Cache off = "},
        {"cache port, healthy", CacheSwitch::CachePort80A4, {}, false, 0, "Cashe on  = ", "Cashe off = "},
        {"cache port, no speed-up", CacheSwitch::CachePort80A4, no_speed_up, false, 0xDD, "Cashe on  = ",
         "Cashe off = "},
        {"cache port, the cache memory not connected", CacheSwitch::CachePort80A4, disconnected, false, 0xDD,
         "Cashe on  = ", "Cashe off = "},
        {"host bridge, healthy", CacheSwitch::HostBridgeL2, {}, true, 0, "L2che on  = ", "L2che off = "},
        {"host bridge, no speed-up", CacheSwitch::HostBridgeL2, no_speed_up, true, 0xDD, "L2che on  = ",
         "L2che off = "},
        {"host bridge not fitted: the relay's status at the error entry", CacheSwitch::HostBridgeL2, {}, false, 0x86,
         "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        machine::Profile p = with_faults(c.faults);
        // The bridge is added to the profile that already carries the faults, so the no speed-up
        // case has both.
        if (c.bridge_fitted) p = with_host_bridge(kL2Found, p);
        MemoryRun r(p, memory_model(form_of(c.how)));
        r.start(6);
        if (c.status == 0) {
            EXPECT_EQ(r.run_state(), "COMPLETED  ");
            // A pass shows its counts during the next one; a failure at its halt.
            loop_again(r);
            EXPECT_TRUE(r.logged().empty());
            EXPECT_GT(count_shown(r, 13), 4 * count_shown(r, 14));
        } else {
            EXPECT_TRUE(r.halted());
            // An ASSERT, because the checks below index the first entry.
            ASSERT_EQ(r.logged().size(), 1u);
            EXPECT_EQ(r.logged()[0].status, c.status);
        }
        if (c.status == 0xDD) {
            const int on = count_shown(r, 13), off = count_shown(r, 14);
            EXPECT_LE(on, off + 5);
            EXPECT_EQ(r.logged()[0], (Logged{6, 0xDD, 0x00, 0x70, 0x0000, static_cast<std::uint8_t>(on), 0x03}));
        }
        if (c.status == 0xCC) {
            EXPECT_EQ(r.logged()[0], (Logged{6, 0xCC, 0x00, 0x70, 0x0000, 0x00, 0x10}))
                << "the board status as read";
        }
        if (c.status == 0x86) {
            // Expected and read are both 00h here. Under a nonzero status memory_status would
            // answer equal low bytes by moving on to offset 0001h; offset 0000h shows that the
            // fields were built with status 0.
            EXPECT_EQ(r.logged()[0], (Logged{6, 0x86, 0x00, 0x70, 0x0000, 0x00, 0x00}))
                << "the fields of the progress report";
        }
        // Read before stop_loop, since the menu would cover the counts. Twelve blanks mean that
        // the form stopped before it drew its labels.
        EXPECT_EQ(r.at(13, 8, 12), c.on_text.empty() ? std::string(12, ' ') : c.on_text);
        EXPECT_EQ(r.at(14, 8, 12), c.off_text.empty() ? std::string(12, ' ') : c.off_text);
        if (c.status == 0) stop_loop(r);
    }
}

// What each form leaves: what it switches as found, or the cache on for the older boards' forms.
TEST(MemoryCache, EachFormLeavesTheCacheAsItsBoardExpects)
{
    struct Case {
        const char* what;
        CacheSwitch how;
        machine::Profile profile;
        std::function<void(machine::Machine&)> enter; // before the sub-test starts
        bool passes;
        std::function<void(machine::Machine&)> check;
    };
    // This and enter_b5 build functions for the rows below; the values are copied in, as the
    // functions are called later, from the loop over the cases.
    const auto b5_is = [](std::uint8_t value, std::uint32_t cr0_bits) {
        return [value, cr0_bits](machine::Machine& m) {
            EXPECT_EQ(m.controller_registers().value(0xB5), value);
            EXPECT_EQ(m.cpu().cr0() & kCacheBits, cr0_bits);
        };
    };
    const auto enter_b5 = [](std::uint8_t value, std::uint32_t cr0_bits) {
        return [value, cr0_bits](machine::Machine& m) {
            // One word write selects the register and sets it: C1h makes C1B5h, B5h for port EEh
            // and C1h for EFh.
            m.out16(0xEE, static_cast<std::uint16_t>(value << 8 | 0xB5));
            m.set_cr0(m.cpu().cr0() | cr0_bits);
        };
    };
    // C1h and 41h differ from the C0h that the machine starts with, so a form that put back a
    // fixed value instead of the one it found would show.
    const Case cases[] = {
        {"register B5h and CR0 as found", CacheSwitch::SystemRegisterB5, testkit::test_machine(),
         enter_b5(0xC1, kCacheBits), true, b5_is(0xC1, kCacheBits)},
        {"a board cache found off is timed on and left off", CacheSwitch::SystemRegisterB5AfterConnectCheck,
         testkit::test_machine(), enter_b5(0x41, 0), true, b5_is(0x41, 0)},
        {"read at each switch: 80h and the processor's cache on, whatever was found",
         CacheSwitch::SystemRegisterB5ReadAtEachSwitch, testkit::test_machine(), enter_b5(0xC1, kCacheBits),
         true, b5_is(0x80, 0)},
        {"the cache port found off: no run is cached, and the port is left on", CacheSwitch::CachePort80A4,
         testkit::test_machine(),
         [](machine::Machine& m) {
             // The status read comes before the write, as in the form's own switch to off.
             m.in8(0x808C);
             m.out8(0x80A4, 0x04);
         },
         false, [](machine::Machine& m) { EXPECT_EQ(m.cache_port().control(), 0x00); }},
        {"the L2 cache found off is timed on and left off", CacheSwitch::HostBridgeL2, with_host_bridge(0x00001225),
         [](machine::Machine& m) { m.set_cr0(m.cpu().cr0() | kCacheBits); }, false,
         [](machine::Machine& m) {
             // With CD and NW set, enabling the L2 cache alone brings no speed-up and the case
             // fails; the next row has the same bridge value with the processor's cache on and
             // passes. The bridge must hold 1225h again in both.
             EXPECT_EQ(l2_control(m), 0x00001225u);
             EXPECT_EQ(m.cpu().cr0() & kCacheBits, kCacheBits) << "CR0 is not the L2 form's";
         }},
        {"the L2 cache found off, the processor's on", CacheSwitch::HostBridgeL2, with_host_bridge(0x00001225),
         [](machine::Machine&) {}, true, [](machine::Machine& m) { EXPECT_EQ(l2_control(m), 0x00001225u); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryRun r(c.profile, memory_model(form_of(c.how)));
        r.choose(6);
        // Runs after the menus and right before Enter, so that nothing but the sub-test comes
        // between this state and the check.
        c.enter(r.machine());
        r.press({keys::kEnter});
        EXPECT_EQ(r.halted(), !c.passes);
        c.check(r.machine());
    }
}

// Memory that reads back wrong only while the cache port holds the cache off: a fault of the second run.
struct FailingUncached : machine::MemoryDevice {
    explicit FailingUncached(machine::Machine& m) : m(m)
    {
        // The page lies inside the probe area, at offset 3000h of segment 7000h, so the probe's
        // writes and reads there come to this object.
        m.memory().map_device(kPage, 0x1000, this);
    }
    // The memory map holds a pointer to this object, so the page must be given back before the
    // object goes. The machine has to outlive it.
    ~FailingUncached() override { m.memory().unmap_device(kPage, 0x1000); }
    // A copy would not be the mapped object, yet its destructor would unmap the page.
    FailingUncached(const FailingUncached&) = delete;
    FailingUncached& operator=(const FailingUncached&) = delete;
    std::uint8_t mem_read(std::uint32_t a) override
    {
        const bool off = m.cache_port().control() & machine::CachePort::kCacheOff;
        // Only the byte at 73010h is affected, and only on reading: the stored 5Ah stays, so the
        // cached run and the reads after the switch back to on see it unchanged.
        return a == kPage + 0x10 && off ? 0x00 : bytes[a - kPage];
    }
    void mem_write(std::uint32_t a, std::uint8_t v) override { bytes[a - kPage] = v; }
    static constexpr std::uint32_t kPage = 0x73000;
    machine::Machine& m;
    std::array<std::uint8_t, 0x1000> bytes{};
};

TEST(MemoryCache, TheCachePortIsOnAgainBeforeASecondRunFailureIsReported)
{
    MemoryRun r(testkit::test_machine(), memory_model(form_of(CacheSwitch::CachePort80A4)));
    r.choose(6);
    // Declared after r, so it is destroyed first and can still reach the machine to unmap its
    // page.
    const FailingUncached memory(r.machine());
    r.session->trace_ports(true);
    r.press({keys::kEnter});
    EXPECT_TRUE(r.halted());
    // The failing byte is at offset 3010h, logged as the one after it, 3011h. The 02h marks the
    // second run, where a failure in the cached run gives 01h.
    EXPECT_EQ(r.logged(), (std::vector<Logged>{{6, 0xFF, 0x00, 0x70, 0x3011, 0x5A, 0x02}})) << "the uncached phase";
    std::vector<std::uint16_t> switches;
    for (const machine::PortAccess& a : r.session->port_trace())
        if (a.write && a.port == 0x80A4) switches.push_back(a.value);
    // 04h switches the cache off for the second run and 00h switches it on. The failure path must
    // do the latter itself, as the halt keeps the normal end of the run from being reached.
    EXPECT_EQ(switches, (std::vector<std::uint16_t>{0x04, 0x00})) << "switched on once, before the report";
    EXPECT_EQ(r.machine().cache_port().control(), 0x00);
}

} // namespace
} // namespace groups::memory
