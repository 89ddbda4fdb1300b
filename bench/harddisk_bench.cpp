// Host cost of HURVEL's HARD DISK TEST, chosen from the menus with TEST LOOP on and timed per pass, headless:
// sub-test 01 (sequential read, every track forward and back) over a 500 MB drive, under 1 s a pass; and
// sub-test 03 (random address/data, 100 writes and 100 reads a pass) on the default drive, at 20,000 requests
// or more per host second. The drive's blank image lives in memory whole (a 500 MB drive takes 500 MB).
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <string>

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

void answer(testkit::Session& s, const std::string& typed)
{
    if (!typed.empty()) s.type(typed);
    s.run_until_idle();
    press(s, keys::kEnter);
}

// HARD DISK TEST on drive 80h with the firmware retries, no dump or detail line, `subtest` with TEST LOOP on.
std::unique_ptr<testkit::Session> start_loop(const machine::Profile& profile, int subtest)
{
    auto s = framework::testing::start_program(models::hurvel::model(), profile);
    s->run_until_idle();
    press(*s, keys::kEnter);
    for (int i = 1; i < 8; ++i) press(*s, keys::kDown);
    press(*s, keys::kEnter);
    answer(*s, "1");
    for (int question = 0; question < 3; ++question) answer(*s, "");
    for (int i = 1; i < subtest; ++i) press(*s, keys::kDown);
    press(*s, keys::kEnter);
    s->press(keys::kEnter); // the form as it stands: TEST LOOP and ERROR STOP on
    return s;
}

int passes(testkit::Session& s) { return std::stoi(s.screen().line(4).substr(12, 5)); }

// Runs `state`'s iterations as passes of the loop, each timed from one pass count to the next, looked at after
// every `step` of virtual time. The processor time of the whole process (both of the runner's threads) per pass
// stands beside the wall time, which a machine shared with other work stretches.
void time_passes(benchmark::State& state, testkit::Session& s, machine::Nanos step, double requests_per_pass)
{
    s.advance(machine::kSecond);
    const int counted_before = passes(s);
    int timed = 0;
    bool stuck = false;
    double host_seconds = 0;
    const std::clock_t cpu_start = std::clock();
    for (auto _ : state) {
        const int before = passes(s);
        const auto start = std::chrono::steady_clock::now();
        for (machine::Nanos waited = 0; passes(s) == before && !stuck; waited += step) {
            s.advance(step);
            stuck = waited > 2 * 3600 * machine::kSecond || s.ended();
        }
        host_seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++timed;
    }
    if (stuck) state.SkipWithError("the loop did not count a pass");
    state.counters["passes"] = passes(s) - counted_before;
    if (timed > 0)
        state.counters["cpu_s_per_pass"] = static_cast<double>(std::clock() - cpu_start) / CLOCKS_PER_SEC / timed;
    if (requests_per_pass > 0 && host_seconds > 0)
        state.counters["requests_per_host_s"] = requests_per_pass * timed / host_seconds;
}

void BM_SequentialRead500MB(benchmark::State& state)
{
    machine::Profile p = models::hurvel::default_machine();
    p.hard_disk[0] = {.present = true, .cylinders = 1015, .heads = 16, .sectors = 63}; // 499.5 MB
    auto s = start_loop(p, 1);
    time_passes(state, *s, 10 * machine::kSecond, 0);
}
BENCHMARK(BM_SequentialRead500MB)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RandomAddressData(benchmark::State& state)
{
    auto s = start_loop(models::hurvel::default_machine(), 3);
    time_passes(state, *s, machine::kSecond, 200);
}
BENCHMARK(BM_RandomAddressData)->Unit(benchmark::kMillisecond);

} // namespace
