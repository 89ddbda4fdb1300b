#include "fuzz/fuzz_targets.h"
#include "fuzz/temp_file.h"
#include "machine/core/clock.h"
#include "machine/devices/cmos_rtc.h"
#include "machine/profile/profile.h"

namespace fuzz {

namespace {

// The clock of a loaded CMOS runs a few seconds with whatever rates and alarms the file set.
void run_clock(machine::Clock& clock, machine::CmosRtc& rtc)
{
    const machine::Nanos end = clock.now() + 3 * machine::kSecond;
    for (int events = 0; events < 100000 && clock.step_to(end); ++events) {}
    for (int i = 0; i < 128; ++i) rtc.byte(i);
}

} // namespace

int cmos_file(Input data)
{
    const machine::Profile profile;
    machine::Clock clock;
    // Odd first byte: the rest are the 128 registers as a program writes them through port 71h, saved by the
    // machine at the end of its run and loaded by the next; even: the file's bytes as they are.
    if (!data.empty() && (data[0] & 1)) {
        machine::CmosRtc written(clock, profile);
        for (std::size_t i = 1; i < data.size() && i <= 128; ++i) written.set_byte(int(i - 1), data[i]);
        const auto& file = temp_file_holding({}, "cmos.bin");
        written.save(file);
        machine::CmosRtc loaded(clock, profile);
        loaded.load(file);
        run_clock(clock, loaded);
        return 0;
    }
    machine::CmosRtc rtc(clock, profile);
    rtc.load(temp_file_holding(data.empty() ? data : data.subspan(1), "cmos.bin"));
    run_clock(clock, rtc);
    return 0;
}

} // namespace fuzz
