// Host cost of the floppy path: a whole 1.44 MB medium read sector by sector through INT 13H, as a floppy test's
// sequential read does it.
#include <benchmark/benchmark.h>

#include "machine/assembly/machine.h"

namespace {

using namespace machine;

void BM_ReadWholeFloppyBySector(benchmark::State& state)
{
    Machine m{Profile{}};
    m.post();
    int failures = 0;
    for (auto _ : state) {
        for (std::uint8_t c = 0; c < 80; ++c) {
            for (std::uint8_t h = 0; h < 2; ++h) {
                for (std::uint8_t s = 1; s <= 18; ++s) {
                    Registers r;
                    r.ax = 0x0201;
                    r.ch = c;
                    r.cl = s;
                    r.dh = h;
                    r.dl = 0x00;
                    r.es = 0x7000;
                    r.bx = 0x0000;
                    m.interrupt(0x13, r);
                    if (r.cf()) ++failures;
                }
            }
        }
    }
    state.counters["failures"] = failures;
    state.SetItemsProcessed(state.iterations() * 2880);
}
BENCHMARK(BM_ReadWholeFloppyBySector)->Unit(benchmark::kMillisecond);

} // namespace
