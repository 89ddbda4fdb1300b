// The three parameter sets the program writes into the BIOS diskette parameter table (the table INT 1EH points
// at), each with the maker's drive-mode call that goes with it, and the diskette reset around them.
#pragma once

#include <cstdint>

namespace framework {
class ModelProgram;
}

namespace framework::media {

enum class ParameterSet : std::uint8_t { K720, M144, M12 };

// Offsets of the five bytes a set writes in the table.
inline constexpr std::uint16_t kDptSectors = 0x04, kDptGap = 0x05, kDptFormatGap = 0x07, kDptLastTrack = 0x0B,
                               kDptDataRate = 0x0C;

// The set's bytes into the table, then the diskette reset.
void patch_dpt_720kb(ModelProgram& p);
void patch_dpt_144mb(ModelProgram& p);
void patch_dpt_12mb(ModelProgram& p);
// The patch, then the drive mode of the set (INT 13H AH=70h).
void select_media_720kb(ModelProgram& p);
void select_media_144mb(ModelProgram& p);
void select_media_12mb(ModelProgram& p);
// INT 13H AH=00h, DL=00h.
void reset_floppy_drive(ModelProgram& p);

void patch_dpt(ModelProgram& p, ParameterSet set);
void select_media(ModelProgram& p, ParameterSet set);
// The set's bytes alone, without the reset.
void write_parameter_set(ModelProgram& p, ParameterSet set);

// Where the menus offer it: a domestic machine whose drive 1 was answered 1.20 MB goes back to the 1.44 MB set
// and mode (its sectors per track cleared), so the program's own floppy reads as it did at start.
void restore_144mb_media_mode(ModelProgram& p);

} // namespace framework::media
