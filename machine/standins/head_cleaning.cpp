#include "machine/standins/head_cleaning.h"

#include "machine/core/core.h"
#include "machine/devices/key_words.h"
#include "machine/standins/diskette.h"
#include "machine/standins/standin_screen.h"

namespace machine::standins {

namespace {

constexpr int kAskRow = 3;
constexpr int kProgressRow = 6;
constexpr int kResultRow = 8;
constexpr std::uint32_t kTicksPerDay = 0x1800B0;
// The cylinders the heads visit in turn: out to the inner tracks and back.
constexpr unsigned kSweep[] = {0, 20, 40, 60, 79, 60, 40, 20};

std::uint32_t ticks_now(Core& m)
{
    Registers r;
    r.ah = 0x00;
    m.interrupt(0x1A, r);
    return static_cast<std::uint32_t>(r.cx) << 16 | r.dx;
}

bool operator_goes_on(Screen& screen)
{
    screen.show(kAskRow, "Insert the cleaning diskette in drive A.");
    screen.show(kAskRow + 1, "Press Enter to start, Esc to stop.");
    for (;;) {
        const std::uint16_t k = screen.read_key();
        if (k == keys::kEnter) return true;
        if (k == keys::kEsc) return false;
    }
}

} // namespace

std::uint8_t run_head_cleaning(Screen& screen)
{
    if (!operator_goes_on(screen)) {
        screen.show(kResultRow, "Head cleaning not done.");
        return exit_code::kRefused;
    }
    Core& m = screen.core();
    Diskette drive(m, 0, screen.psp());
    const std::uint16_t buffer = need_buffer(screen.psp(), room::kData, 512);
    const std::uint32_t start = ticks_now(m);
    std::uint32_t gone = 0;
    for (std::size_t step = 0; gone < kCleaningTicks; ++step) {
        screen.show(kProgressRow, "Cleaning the heads of drive A  (" + std::to_string(gone * 100 / kCleaningTicks) + "%)");
        const unsigned cylinder = kSweep[step % std::size(kSweep)];
        const std::uint8_t st = drive.read(cylinder, step % 2, 1, 1, buffer);
        if (st == diskette::kNotReady) {
            screen.show(kResultRow, medium_trouble('A', st));
            return exit_code::kDeviceFailed;
        }
        gone = (ticks_now(m) + kTicksPerDay - start) % kTicksPerDay;
    }
    screen.show(kProgressRow, "Cleaning the heads of drive A  (100%)");
    screen.show(kResultRow, "Head cleaning complete. Take the cleaning diskette out of drive A.");
    return exit_code::kDone;
}

} // namespace machine::standins
