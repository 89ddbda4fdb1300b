// Where a sub-test stands: the drive, cylinder and head of the current position, and how it moves on. With both
// drives selected each position is done on drive 80h and then on drive 81h.
#pragma once

#include "groups/harddisk/harddisk_state.h"

namespace groups::harddisk {

// `advance_hdd_drive`: drive 81h at the same position when both are selected and 80h has just done it (true);
// otherwise the first drive again with the position done (false).
bool next_drive(Module& m);
// `advance_hdd_track`: head + 1, past the last head head 0 of the next cylinder; false past the last cylinder,
// with the position left where it was.
bool step_forward(Module& m);
// head - 1, below head 0 the last head of the cylinder before; false below the start cylinder.
bool step_back(Module& m);

} // namespace groups::harddisk
