// Host cost of the boot: from power-on through the firmware's start and the DOS load to a program's entry, the
// program read from its diagnostics floppy through INT 13H. The target is under 20 ms a boot.
#include <benchmark/benchmark.h>

#include "machine/assembly/boot.h"
#include "machine/assembly/machine.h"
#include "machine/disk/floppy_drive.h"
#include "machine/dos/diagnostics_floppy.h"
#include "machine/dos/program_registry.h"

namespace {

using namespace machine;

// A model program's size (F5A0h bytes) that ends at its entry.
ProgramRegistry one_program()
{
    ProgramRegistry r;
    ProgramInfo p{"HURVEL", "boots and ends", nullptr, [](Core& m, Registers&) {
        // The entry is reached: the program ends as at once.
        Registers r;
        r.ax = 0x4C00;
        m.interrupt(0x21, r);
    }};
    p.image_paragraphs = 0x0F5A;
    r.add(p);
    return r;
}

void BM_BootToTheProgramsEntry(benchmark::State& state)
{
    const ProgramRegistry programs = one_program();
    const std::vector<std::uint8_t> floppy = dos::make_diagnostics_floppy(programs, *programs.find("HURVEL"));
    Nanos virtual_time = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Machine m{Profile{}};
        m.floppy(0).insert(dos::floppy_medium(floppy));
        state.ResumeTiming();
        const int code = firmware_boot(programs, "A:\\HURVEL.EXE")(m);
        benchmark::DoNotOptimize(code);
        virtual_time = m.clock().now();
        if (code != 0) state.SkipWithError("the program did not start");
    }
    state.counters["virtual_ms"] = static_cast<double>(virtual_time) / kMillisecond;
}
BENCHMARK(BM_BootToTheProgramsEntry)->Unit(benchmark::kMillisecond);

} // namespace
