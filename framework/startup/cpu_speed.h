// The processor-speed figure of the SYSTEM CONFIGURATION page: counted busy loops of 1000h LOOP iterations
// between two readings of the BIOS tick count, classed by the program's thresholds.
#pragma once

#include <cstdint>
#include <string>

#include "framework/model/variants.h"

namespace framework {
class ModelProgram;
}

namespace framework::startup {

inline constexpr std::uint8_t kNoSpeedClass = 0xFF;

// The class of `count` (kNoSpeedClass outside the variant's range) and the text it shows.
std::uint8_t speed_class(const CpuSpeedClasses& classes, std::uint16_t count);
std::string speed_text(const CpuSpeedClasses& classes, std::uint8_t speed_class);

// Counts loops while 20 ticks pass, stores the class and its text (and the processor's name where the program
// names it), and leaves the time of day as if nothing had been measured.
void measure_cpu_speed(ModelProgram& p);

} // namespace framework::startup
