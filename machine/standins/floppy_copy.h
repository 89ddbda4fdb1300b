// MEKROL.COM, the floppy copy of the FDD UTILITIES: after the operator's Enter, copies the diskette in drive A to
// the one in drive B sector by sector through INT 13H, a cylinder at a time (both sides read from A, then written
// to B, so the drives change over once a cylinder). Both diskettes must be of the same size; the copy stops at
// the first sector that cannot be read or written. A progress line names each cylinder.
#pragma once

#include <cstdint>

namespace machine::standins {

class Screen;

std::uint8_t run_floppy_copy(Screen& screen);

} // namespace machine::standins
