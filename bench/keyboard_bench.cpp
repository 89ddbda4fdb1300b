// Host cost of one key's round trip in a headless run: the host presses a key, the program waiting in INT 16H
// AH=00h reads it (through the keyboard's scan codes, IRQ 1 and INT 09h), and the host, back in its turn, sees
// the word the program read. Beside it, the two parts of that cost: the lockstep hand-over between the host's
// and the program's threads with no key in it, and the key's way through the machine on one thread.
#include <benchmark/benchmark.h>

#include "machine/assembly/machine.h"
#include "machine/devices/key_words.h"
#include "testkit/session.h"

namespace {

using namespace machine;

std::uint16_t read_key(Machine& m)
{
    Registers r;
    r.ah = 0x00;
    m.interrupt(0x16, r);
    return r.ax;
}

void BM_KeyRoundTrip(benchmark::State& state)
{
    std::uint16_t read = 0;
    testkit::Session s([&read](Machine& m) {
        for (;;) read = read_key(m);
        return 0;
    });
    s.run_until_idle();
    for (auto _ : state) {
        s.press(keys::kEnter);
        s.run_until_idle();
        if (read != keys::kEnter) {
            state.SkipWithError("the program did not read the key");
            break;
        }
        read = 0;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_KeyRoundTrip)->Unit(benchmark::kMicrosecond);

void BM_HostTurnWithoutAKey(benchmark::State& state)
{
    testkit::Session s([](Machine& m) {
        for (;;) m.idle();
        return 0;
    });
    s.run_until_idle();
    for (auto _ : state) s.run_until_idle();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_HostTurnWithoutAKey)->Unit(benchmark::kMicrosecond);

// A host that is never needed: each key is pressed before the read, so the read never waits for input.
struct NoHost final : HostLink {
    void idle() override {}
    void deadline_reached() override {}
};

void BM_KeyThroughTheMachine(benchmark::State& state)
{
    Machine m{Profile{}};
    NoHost host;
    m.attach(&host);
    m.post();
    for (auto _ : state) {
        m.host_keys().push_back(keys::kEnter);
        if (read_key(m) != keys::kEnter) {
            state.SkipWithError("the key did not arrive");
            break;
        }
    }
    m.attach(nullptr);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_KeyThroughTheMachine)->Unit(benchmark::kMicrosecond);

} // namespace
