// The handlers the program puts behind the vectors it takes over: Ctrl+Break (INT 1BH), the NMI (INT 02H),
// Ctrl+C and program termination (INT 22H, 23H), MS-DOS's critical error (INT 24H), and the endless halt.
#pragma once

namespace olderframework {
class OldProgram;
}

namespace olderframework::startup {

void map_handlers(OldProgram& p);
// The vectors the program takes over, in the order their old values are kept.
inline constexpr unsigned char kTakenVectors[] = {0x1B, 0x02, 0x41, 0x46, 0x50, 0x51, 0x22, 0x23, 0x24};

} // namespace olderframework::startup
