// KOMBREV.COM, the hard disk format of TASK SELECT: names the hard disk (drive 80h) with its geometry from
// INT 13H AH=08h, and only after the operator types Y and Enter formats every track the BIOS reports (AH=05h,
// which leaves each sector zeroed; the diagnostics cylinder behind them stays as it is). Anything else typed ends
// the program without writing. A progress line names each track as it goes; the first track that fails stops
// the format.
#pragma once

#include <cstdint>

namespace machine::standins {

class Screen;

std::uint8_t run_hard_disk_format(Screen& screen);

} // namespace machine::standins
