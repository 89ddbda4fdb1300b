// Host cost of drawing a text screen through the video BIOS the way the programs' screen services do: a cursor
// move (INT 10H AH=02h) and one character with its attribute (AH=09h) for every cell of the 80 x 25 page.
#include <benchmark/benchmark.h>

#include "machine/assembly/machine.h"

namespace {

using namespace machine;

void BM_Int10CellByCell(benchmark::State& state)
{
    Machine m{Profile{}};
    m.post();
    std::uint8_t code = 0x20;
    for (auto _ : state) {
        for (std::uint8_t row = 0; row < 25; ++row) {
            for (std::uint8_t column = 0; column < 80; ++column) {
                Registers r;
                r.ah = 0x02;
                r.bh = 0;
                r.dh = row;
                r.dl = column;
                m.interrupt(0x10, r);
                r.ah = 0x09;
                r.al = code;
                r.bl = 0x1F;
                r.cx = 1;
                m.interrupt(0x10, r);
                code = static_cast<std::uint8_t>(code == 0x7E ? 0x20 : code + 1);
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * 80 * 25);
}
BENCHMARK(BM_Int10CellByCell);

} // namespace
