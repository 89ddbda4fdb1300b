// The floppy group's unit record bytes that carry each drive's medium, as the detection and the questions leave
// them for the floppy test and the floppy log.
#pragma once

#include <cstdint>

#include "framework/image/unit_records.h"

namespace framework {
class ModelProgram;
}

namespace framework::media {

// FDD unit record offsets; the media bytes are per drive (+0 drive 1, +1 drive 2).
inline constexpr std::uint16_t kDriveSelection = unit::kFddDriveSelection; // '1', '2' or '0' for both
inline constexpr std::uint16_t kSectorsPerTrack = unit::kFddHdSectorsPerTrack;
inline constexpr std::uint16_t kMediaType = unit::kFddMediaType;

// Media types: the medium, then the drive it is in.
inline constexpr std::uint8_t kType2dd = 0;     // 720 KB in a 2HD drive
inline constexpr std::uint8_t kType2d = 1;      // 40 tracks in a drive without change line
inline constexpr std::uint8_t kType2dIn2hd = 2; // 40 tracks (or nothing readable) in a 2HD drive
inline constexpr std::uint8_t kType2hd = 3;     // 1.2 MB or 1.44 MB

void set_media_type(ModelProgram& p, std::uint8_t drive, std::uint8_t type);
void set_sectors_per_track(ModelProgram& p, std::uint8_t drive, std::uint8_t sectors);
std::uint8_t media_type(ModelProgram& p, std::uint8_t drive);
std::uint8_t sectors_per_track(ModelProgram& p, std::uint8_t drive);

// The sectors per track the BIOS gives for the drive as it is set now (INT 13H AH=08h, CL AND 3Fh).
std::uint8_t bios_sectors_per_track(ModelProgram& p, std::uint8_t drive);

} // namespace framework::media
