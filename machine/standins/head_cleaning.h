// OMBLEK.COM, the head cleaning of TASK SELECT: with the cleaning diskette in drive A and the operator's Enter,
// keeps the drive turning for a cleaning time of virtual time (read by INT 1AH), reading across the tracks so the
// heads sweep the whole cleaning surface. A cleaning diskette holds no sectors, so failed reads are its normal
// answer; only a drive with no diskette at all stops the cleaning. A progress line shows the time gone.
#pragma once

#include <cstdint>

namespace machine::standins {

class Screen;

// How long the cleaning runs, in timer ticks (18.2 a second): five seconds.
inline constexpr std::uint32_t kCleaningTicks = 91;

std::uint8_t run_head_cleaning(Screen& screen);

} // namespace machine::standins
