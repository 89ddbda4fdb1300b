// ZIRVOK.COM, ALBRESK.COM (the pointing-device test) and EMSOLV.COM (the second pointing-device program): a screen
// that follows the pointing device through its driver's INT 33H (AX=0000h finds the driver and its buttons,
// AX=0003h reads the position and the buttons), showing each move and button change until a key is pressed. The
// machine's BIOS offers no pointing-device services of its own (INT 15H AX=C2xxh), so without a driver the screen
// says there is no pointing device and waits for a key.
#pragma once

#include <cstdint>

namespace machine::standins {

class Screen;

std::uint8_t run_pointing_device(Screen& screen);

} // namespace machine::standins
