// The MEMORY TEST's cache sub-test from HURVEL's menus: the probe's counts with the cache on and off, what it
// leaves as it found, and the faults it finds.
#include <gtest/gtest.h>

#include <string>

#include "machine/devices/chipset_config.h"
#include "tests/memory/memory_testing.h"

namespace tests::memory {
namespace {

using namespace testing;

constexpr std::uint32_t kProbeArea = 0x70000, kProbeEnd = 0x78000;
constexpr std::uint32_t kCacheBits = machine::Cpu::kCd | machine::Cpu::kNw;

int count_shown(MemoryRun& r, int row) { return std::stoi(r.at(row, 20, 5)); }

// A program that finds the processor's cache bits and the chipset's cache control as given.
std::function<void(MemoryRun&)> entered_with(std::uint32_t cr0_bits, std::uint8_t cache_control)
{
    return [cr0_bits, cache_control](MemoryRun& r) {
        machine::Machine& m = r.program->machine();
        m.set_cr0(m.cpu().cr0() | cr0_bits);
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
    for (std::uint32_t a = kProbeArea; a < kProbeEnd; a += 7)
        r.machine().memory().poke(a, static_cast<std::uint8_t>(a));
    const std::uint64_t before = checksum(r.machine(), kProbeArea, kProbeEnd);
    r.start(6);
    EXPECT_EQ(r.run_state(), "COMPLETED  ");
    EXPECT_TRUE(r.logged.empty());
    EXPECT_EQ(r.at(12, 0, 22), "3 second test count : ");
    EXPECT_EQ(r.at(13, 8, 12), "Cache on  = ");
    EXPECT_EQ(r.at(14, 8, 12), "Cache off = ");
    const int on = count_shown(r, 13), off = count_shown(r, 14);
    EXPECT_GT(on, 4 * off) << on << " against " << off;
    EXPECT_GT(off, 100);
    EXPECT_EQ(r.address_field(), "00070000");
    EXPECT_EQ(checksum(r.machine(), kProbeArea, kProbeEnd), before);
    EXPECT_EQ(r.machine().cpu().cr0() & kCacheBits, 0u);
    EXPECT_EQ(r.machine().chipset().value(0x20), machine::ChipsetConfig::kCacheControlAtPowerOn);
}

TEST(MemoryCache, ACacheThatDoesNotSpeedUpIsACacheError)
{
    MemoryRun r(with_faults({machine::CacheNoSpeedUpFault{}}));
    r.start(6);
    EXPECT_TRUE(r.halted());
    EXPECT_EQ(r.message(), "RAM - CACHE MEMORY ERROR      ");
    const int on = count_shown(r, 13), off = count_shown(r, 14);
    EXPECT_LE(on, off + 5);
    EXPECT_EQ(r.logged,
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
        MemoryRun r(models::hurvel::default_machine(), memory_model(), entered_with(c.cr0_bits, c.cache_control));
        r.start(6);
        EXPECT_EQ(r.halted(), !c.passes);
        if (!c.passes) {
            EXPECT_EQ(r.message(), "RAM - CACHE MEMORY ERROR      ");
        }
        EXPECT_EQ(r.machine().cpu().cr0() & kCacheBits, c.cr0_bits);
        EXPECT_EQ(r.machine().chipset().value(0x20), c.cache_control);
    }
}

TEST(MemoryCache, AProbeThatReadsBackWrongReportsItsPhaseAndOffset)
{
    MemoryRun r(with_faults({machine::StuckBitFault{.address = 0x71234, .bit = 0, .value = 1}}));
    r.start(6);
    EXPECT_TRUE(r.halted());
    EXPECT_EQ(r.message(), "DATA COMPARE ERROR            ");
    EXPECT_EQ(r.logged, (std::vector<Logged>{{6, 0xFF, 0x00, 0x70, 0x1235, 0x5A, 0x01}}))
        << "the offset past the byte, 5Ah expected, the cached phase";
    EXPECT_EQ(r.machine().cpu().cr0() & kCacheBits, 0u);
    EXPECT_EQ(r.machine().code().find({0x7000, 0x0000}), nullptr) << "the probe's copy is gone after the test";
}

TEST(MemoryCache, RunsThatCrossMidnightStillEndAfterTheirTicks)
{
    MemoryRun healthy;
    healthy.start(6);
    machine::Profile p = models::hurvel::default_machine();
    p.clock.start = machine::DateTime{.year = 1995, .month = 1, .day = 2, .hour = 23, .minute = 59, .second = 54};
    MemoryRun r(p);
    r.start(6);
    EXPECT_EQ(r.run_state(), "COMPLETED  ");
    EXPECT_LT(r.session->peek16(0x40, 0x6C) | r.session->peek(0x40, 0x6E) << 16, 0x1000) << "the count began anew";
    EXPECT_NEAR(count_shown(r, 13), count_shown(healthy, 13), 20);
    EXPECT_NEAR(count_shown(r, 14), count_shown(healthy, 14), 20);
}

struct Access {
    std::uint16_t port, value;
    bool write;
    std::uint8_t width;
    friend bool operator==(const Access&, const Access&) = default;
};

std::ostream& operator<<(std::ostream& os, const Access& a)
{
    return os << (a.write ? "out" : "in") << int(a.width) << " " << std::hex << a.port << " " << a.value;
}

TEST(MemoryCache, CacheRegisterFormsByTheirPorts)
{
    struct Case {
        const char* what;
        CacheSwitch how;
        std::vector<Access> accesses;
    };
    const Case cases[] = {
        {"the chipset's register 20h, written back with the value read",
         CacheSwitch::ChipsetRegister,
         {{0xE4, 0x18A0, true, 16}, {0x1882, 0x20, true, 8}, {0x1883, 0x03, false, 8},
          {0xE4, 0x18A0, true, 16}, {0x1882, 0x0320, true, 16}}},
        {"system register B5h, C0h for the cached run, 00h for the other",
         CacheSwitch::SystemRegisterB5,
         {{0xEE, 0xB5, true, 8}, {0xEF, 0xFF, false, 8}, {0xEE, 0xC0B5, true, 16}, {0xEE, 0x00B5, true, 16},
          {0xEE, 0xFFB5, true, 16}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryForm form;
        form.cache_switch = c.how;
        MemoryRun r(models::hurvel::default_machine(), memory_model(form));
        r.hold_at_subtest_select();
        r.choose(6);
        r.session->trace_ports(true);
        r.press({keys::kEnter});
        std::vector<Access> seen;
        for (const machine::PortAccess& a : r.session->port_trace()) {
            const bool cache_port = a.port == 0xE4 || a.port == 0x1882 || a.port == 0x1883 || a.port == 0xEE ||
                                    a.port == 0xEF;
            if (cache_port) seen.push_back({a.port, a.value, a.write, a.width});
        }
        EXPECT_EQ(seen, c.accesses);
    }
}

} // namespace
} // namespace tests::memory
