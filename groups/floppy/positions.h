// Where a sub-test stands: the drive, track and head of the current position, and how it moves on. With both
// drives selected each position is done on drive A and then on drive B; a drive visits only the tracks of its
// own range and drops out once it is past its end, and the run ends when both have.
#pragma once

#include <cstdint>

#include "groups/floppy/floppy_state.h"
#include "groups/floppy/floppy_variant.h"

namespace groups::floppy {

// The set-up of sub-tests 01-05: both drives not done, the first position of the range and drive A in the mode
// of the first drive's medium. False when no tested drive has a track to test.
bool set_up(Module& m);
// The drive's sectors per track, end track, format gap and transfer length become the current ones.
void load_drive(Module& m, std::uint8_t drive);
// A single position on the drives whose range holds it: false when none does.
bool start_at(Module& m, std::uint8_t track, std::uint8_t head);
// Drive B at the current position when it is tested and the track lies in its range.
bool visit_drive_b(Module& m);
// Moves on after the current drive finished the position: drive B at the same position, or the next position
// on the drives whose range holds it. `one_position` ends after the first position (the line test's reads).
// False when nothing is left.
bool advance(Module& m, bool one_position = false);
// The 512 x sectors per track of the current drive.
std::uint16_t transfer_length(Module& m);
// The longest track of the tested drives, within a transfer buffer: what a pattern for either drive covers.
std::uint16_t longest_track(Module& m);

} // namespace groups::floppy
