// Drive A's recording modes. Its diskette parameter table is the one MS-DOS keeps at 0:0522; a switch writes
// the mode's five bytes there, resets the diskette system, calls the maker's floppy-mode function where the mode
// needs it and sets the media type. The sequential sub-tests switch silently; sub-test 06 asks for the medium
// first.
#pragma once

#include <cstdint>

#include "groups/floppy/floppy_state.h"

namespace groups::floppy {

enum class Mode { M144, M120, K720 };

struct SwitchOptions {
    // CMOS register 3Eh holds 80h while the 1.44 MB switch runs, and its own value again afterwards.
    bool cmos_step = false;
    // The 720 KB switch first puts the drive's 1.44 MB mode back (INT 13H AX=7001h).
    bool maker_mode_for_720 = false;
};

void switch_drive_a(Module& m, Mode mode, SwitchOptions options = {});
// Clears row 12, waits 16 ticks, asks for the medium of `mode` and waits for Enter.
void ask_for_medium(Module& m, Mode mode);
// The mode that fits a medium: 2HD with 18 sectors 1.44 MB, other 2HD 1.20 MB, anything else 720 KB.
Mode mode_for(std::uint8_t media_type, std::uint8_t sectors);
std::uint8_t format_gap_for(std::uint8_t media_type, std::uint8_t sectors);
std::uint8_t sectors_of(Mode mode);

} // namespace groups::floppy
