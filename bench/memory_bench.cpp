// Host cost of HURVEL's MEMORY TEST, timed per pass of a TEST LOOP run chosen from the menus, headless, each
// against the host's own memset and memcmp of the same bytes in the same run (`x_host`, the target is under 3):
// - sub-test 01 over 640 KB of base memory: four patterns over every 256-byte block;
// - sub-test 04 over 15 MB of extended memory: four byte patterns and the descending words over every 64 KB
//   window, then each window's first byte, one protected-mode switch and processor reset per window and pass.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "framework/program/program_testing.h"
#include "machine/devices/key_words.h"
#include "models/HURVEL/hurvel.h"

namespace {

namespace keys = machine::keys;

void press(testkit::Session& s, std::uint16_t key)
{
    s.press(key);
    s.run_until_idle();
}

int passes(testkit::Session& s) { return std::stoi(s.screen().line(4).substr(12, 5)); }

// MEMORY TEST, sub-test `n`, TEST LOOP on: the run is under way when this returns.
std::unique_ptr<testkit::Session> start_loop(const machine::Profile& profile, int n)
{
    auto s = framework::testing::start_program(models::hurvel::model(), profile);
    s->run_until_idle();
    for (const std::uint16_t k : {keys::kEnter, keys::kDown, keys::kEnter}) press(*s, k);
    for (int i = 1; i < n; ++i) press(*s, keys::kDown);
    press(*s, keys::kEnter);
    s->press(keys::kEnter); // TEST LOOP and ERROR STOP as the form stands: on
    return s;
}

// The host doing the sub-test's fills and compares itself: `bytes` filled and compared once per pattern.
double host_seconds(std::size_t bytes, int patterns)
{
    std::vector<std::uint8_t> memory(bytes), expected(bytes);
    double best = 1e9;
    for (int round = 0; round < 5; ++round) {
        const auto start = std::chrono::steady_clock::now();
        int differing = 0;
        for (int p = 0; p < patterns; ++p) {
            const auto value = static_cast<std::uint8_t>(0xFF - 0x55 * p);
            std::memset(memory.data(), value, bytes);
            std::memset(expected.data(), value, std::min<std::size_t>(bytes, 4096));
            for (std::size_t at = 0; at < bytes; at += 4096)
                differing += std::memcmp(memory.data() + at, expected.data(), std::min<std::size_t>(4096, bytes - at));
        }
        benchmark::DoNotOptimize(differing);
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

// Whole passes after the first (which starts from the menus), `slice` of virtual time an iteration; the host
// time per pass over the host's time for the same bytes is `x_host`.
void time_passes(benchmark::State& state, testkit::Session& s, machine::Nanos slice, double host)
{
    for (int before = passes(s); passes(s) == before && !s.ended();) s.advance(slice / 16);
    const int first = passes(s);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) s.advance(slice);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const int counted = passes(s) - first;
    if (counted <= 0 || s.ended()) state.SkipWithError("the loop did not count a pass");
    state.counters["passes"] = counted;
    state.counters["host_ms"] = host * 1e3;
    state.counters["x_host"] = seconds / std::max(counted, 1) / host;
}

void BM_ConstantDataOverBaseMemory(benchmark::State& state)
{
    auto s = start_loop(models::hurvel::default_machine(), 1);
    time_passes(state, *s, machine::kSecond, host_seconds(640 * 1024, 4));
}
BENCHMARK(BM_ConstantDataOverBaseMemory)->Unit(benchmark::kMillisecond)->Iterations(40);

void BM_ProtectedModeOverExtendedMemory(benchmark::State& state)
{
    machine::Profile p = models::hurvel::default_machine();
    p.memory.extended_kb = 15 * 1024;
    auto s = start_loop(p, 4);
    // Four byte patterns and the words over every window; the first-byte pass touches next to nothing.
    time_passes(state, *s, 10 * machine::kSecond, host_seconds(15u << 20, 5));
}
BENCHMARK(BM_ProtectedModeOverExtendedMemory)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
