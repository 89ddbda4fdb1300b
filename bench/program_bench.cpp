// Host cost of a model program's start: from power-on through the boot, the program's own start-up (the speed
// measurement's second of virtual time included) to its first TASK SELECT screen, headless. The target is under
// 100 ms.
#include <benchmark/benchmark.h>

#include "models/HURVEL/hurvel.h"
#include "machine/standins/standins.h"
#include "testkit/session.h"

namespace {

void BM_HurvelToTaskSelect(benchmark::State& state)
{
    machine::Nanos virtual_time = 0;
    bool shown = true;
    for (auto _ : state) {
        machine::ProgramRegistry programs;
        programs.add(models::hurvel::program());
        machine::standins::add_standins(programs);
        testkit::Session session(models::hurvel::default_machine(), std::move(programs), "HURVEL");
        session.run_until_idle();
        shown = shown && session.screen().contains("DIAGNOSTICS MENU :");
        virtual_time = session.machine().clock().now();
    }
    if (!shown) state.SkipWithError("TASK SELECT was not shown");
    state.counters["virtual_ms"] = static_cast<double>(virtual_time) / machine::kMillisecond;
}
BENCHMARK(BM_HurvelToTaskSelect)->Unit(benchmark::kMillisecond);

} // namespace
