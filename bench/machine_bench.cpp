// Host cost of the machine core: port accesses, block operations on simulated memory next to the host's own
// memset/memcmp on a buffer of the same size, and an hour of virtual timer ticks.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "machine/assembly/machine.h"

namespace {

using namespace machine;

Profile sixteen_megabytes()
{
    Profile p;
    p.memory.extended_kb = 15 * 1024 + 1024; // extended memory reaching 17 MB, so 16 MB fit above 1 MB
    return p;
}

// Port accesses through the program's door: cost, dispatch and the poll that follows.
void BM_PortAccess(benchmark::State& state)
{
    Machine m{Profile{}};
    std::uint8_t v = 0;
    for (auto _ : state) {
        m.out8(0x21, v);
        v = static_cast<std::uint8_t>(m.in8(0x21) + 1);
    }
    benchmark::DoNotOptimize(v);
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_PortAccess);

constexpr std::uint32_t kSixteenMb = 16u << 20;

// Fill and compare 16 MB of simulated extended memory, and the host's memset and memcmp over a buffer of the
// same size, in the same run: the "ratio" counter is simulated time over host time.
void BM_FillCompare16MB(benchmark::State& state)
{
    using Host = std::chrono::steady_clock;
    Machine m{sixteen_megabytes()};
    std::vector<std::uint8_t> buffer(kSixteenMb), reference(4096);
    std::uint8_t pattern = 0x55;
    Host::duration simulated{}, host{};
    for (auto _ : state) {
        const auto t0 = Host::now();
        m.memory().fill(Memory::kOneMegabyte, kSixteenMb, pattern);
        benchmark::DoNotOptimize(m.memory().compare(Memory::kOneMegabyte, kSixteenMb, pattern));
        const auto t1 = Host::now();
        std::memset(buffer.data(), pattern, buffer.size());
        std::memset(reference.data(), pattern, reference.size());
        int diff = 0;
        for (std::size_t i = 0; i < buffer.size(); i += reference.size())
            diff |= std::memcmp(buffer.data() + i, reference.data(), reference.size());
        benchmark::DoNotOptimize(diff);
        const auto t2 = Host::now();
        simulated += t1 - t0;
        host += t2 - t1;
        pattern = static_cast<std::uint8_t>(~pattern);
    }
    const auto ms = [&](Host::duration d) {
        return std::chrono::duration<double, std::milli>(d).count() / static_cast<double>(state.iterations());
    };
    state.counters["simulated_ms"] = ms(simulated);
    state.counters["host_ms"] = ms(host);
    state.counters["ratio"] = ms(simulated) / ms(host);
}
BENCHMARK(BM_FillCompare16MB)->Unit(benchmark::kMillisecond);

// One virtual hour with the PIT at its BIOS rate and a tick handler that counts and acknowledges.
void BM_VirtualHourOfTicks(benchmark::State& state)
{
    std::uint64_t ticks = 0;
    for (auto _ : state) {
        Machine m{Profile{}};
        const CodeAddress handler{0xF000, 0xFEA5};
        m.code().map(handler, "tick", [&](Registers&) {
            m.memory().write32(0x46C, m.memory().read32(0x46C) + 1);
            m.out8(0x20, 0x20);
        });
        m.set_vector(0x08, handler);
        m.out8(0x43, 0x36); // channel 0, LSB then MSB, mode 3
        m.out8(0x40, 0);
        m.out8(0x40, 0);
        m.cpu().sti();
        m.wait(kHour);
        ticks = m.memory().peek(0x46C) | m.memory().peek(0x46D) << 8 | m.memory().peek(0x46E) << 16;
    }
    state.counters["ticks"] = static_cast<double>(ticks);
}
BENCHMARK(BM_VirtualHourOfTicks)->Unit(benchmark::kMillisecond);

} // namespace
