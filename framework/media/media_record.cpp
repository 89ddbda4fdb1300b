/*
 * Reads and writes each drive's media type and sector count in the FDD unit record, and asks the
 * BIOS for a drive's sector count.
 */
#include "framework/media/media_record.h"

#include "framework/program/model_program.h"

namespace framework::media {

namespace {

// Only bit 0 of the drive number counts, so an offset never passes the field's two bytes: drive 1
// gives field + 1.
std::uint16_t per_drive(std::uint16_t field, std::uint8_t drive)
{
    return static_cast<std::uint16_t>(field + (drive & 1));
}

} // namespace

void set_media_type(ModelProgram& p, std::uint8_t drive, std::uint8_t type)
{
    p.header(HeaderSlot::Fdd).set_byte(per_drive(kMediaType, drive), type);
}

void set_sectors_per_track(ModelProgram& p, std::uint8_t drive, std::uint8_t sectors)
{
    p.header(HeaderSlot::Fdd).set_byte(per_drive(kSectorsPerTrack, drive), sectors);
}

std::uint8_t media_type(ModelProgram& p, std::uint8_t drive)
{
    return p.header(HeaderSlot::Fdd).byte(per_drive(kMediaType, drive));
}

std::uint8_t sectors_per_track(ModelProgram& p, std::uint8_t drive)
{
    return p.header(HeaderSlot::Fdd).byte(per_drive(kSectorsPerTrack, drive));
}

std::uint8_t bios_sectors_per_track(ModelProgram& p, std::uint8_t drive)
{
    machine::Registers r;
    r.ah = 0x08;
    r.dl = drive;
    p.interrupt(0x13, r);
    // CL carries the highest sector in bits 0 to 5 and the cylinder's high bits above them. The
    // mask drops those: 12h stays 18, and 4Fh becomes 15.
    return static_cast<std::uint8_t>(r.cl & 0x3F);
}

} // namespace framework::media
