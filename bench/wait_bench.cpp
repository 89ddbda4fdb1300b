// Host cost of waiting: an hour of virtual time granted to a program that waits for a key, blocked in INT 16H
// AH=00h or looking with AH=01h again and again. The timer's ticks with nothing else on the way count in one
// step (Machine::pass_quiet_ticks), so an hour costs about what its few other events cost, not 65,543 ticks.
#include <benchmark/benchmark.h>

#include "machine/assembly/machine.h"
#include "testkit/session.h"

namespace {

using namespace machine;

void wait_for_key(Machine& m, bool polling)
{
    for (;;) {
        Registers r;
        r.ah = polling ? 0x01 : 0x00;
        m.interrupt(0x16, r);
        if (!polling) return;
    }
}

void BM_AnHourOfWaiting(benchmark::State& state)
{
    const bool polling = state.range(0) != 0;
    testkit::Session s(Profile{}, [polling](Machine& m) {
        wait_for_key(m, polling);
        return 0;
    });
    s.run_until_idle();
    for (auto _ : state) s.advance(kHour);
    state.SetLabel(polling ? "polling" : "blocking read");
}
BENCHMARK(BM_AnHourOfWaiting)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
