// Host cost of HURVEL's timed line runs on its default machine, headless: "HURVEL 2", F8 (the one-hour run) or F9
// (the 23-hour run) from the line test menu to the verdict page after the end alarm. The targets are under 1 s for
// the one-hour run and under 10 s for the 23-hour run (at least 8,000 times real time). The lists run the items
// whose groups the program has.
#include <benchmark/benchmark.h>

#include "machine/devices/key_words.h"
#include "machine/standins/standins.h"
#include "models/HURVEL/hurvel.h"
#include "testkit/session.h"

namespace {

namespace keys = machine::keys;

std::unique_ptr<testkit::Session> line_test()
{
    machine::ProgramRegistry programs;
    programs.add(models::hurvel::program());
    machine::standins::add_standins(programs);
    auto s = std::make_unique<testkit::Session>(models::hurvel::default_machine(), std::move(programs), "HURVEL", "2");
    s->run_until_idle();
    return s;
}

// The run as an operator attends it: the EXPANSION TEST item's slot (1) on the run's first pass and its speaker
// step's Enter on every pass whenever the run waits for a key; every virtual minute of the run an F1, which the
// blanked run drops and which ends the end alarm, after which the verdict page comes in video mode 1.
bool run_to_the_verdict(testkit::Session& s, machine::Nanos limit)
{
    const machine::Nanos until = s.machine().clock().now() + limit;
    while (s.machine().clock().now() < until) {
        if (s.runner().run_until_idle(machine::kMinute) == machine::RunStop::Idle) {
            if (s.peek(0x40, 0x49) == 0x01) return true;
            s.type("1");
            s.press(keys::kEnter);
            continue;
        }
        s.press(keys::function_key(1));
    }
    return false;
}

void timed_run(benchmark::State& state, int key, machine::Nanos hours)
{
    double virtual_seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto s = line_test();
        state.ResumeTiming();
        const machine::Nanos started = s->machine().clock().now();
        s->press(keys::function_key(key));
        if (!run_to_the_verdict(*s, hours + machine::kHour)) state.SkipWithError("no verdict after the run's hour");
        virtual_seconds = static_cast<double>(s->machine().clock().now() - started) / machine::kSecond;
    }
    state.counters["virtual_hours"] = virtual_seconds / 3600;
}

void BM_HurvelOneHourRun(benchmark::State& state) { timed_run(state, 8, machine::kHour); }
void BM_HurvelLongRun(benchmark::State& state) { timed_run(state, 9, 23 * machine::kHour); }

BENCHMARK(BM_HurvelOneHourRun)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_HurvelLongRun)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
