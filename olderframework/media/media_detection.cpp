/*
 * Finds the kind of diskette in each drive by test reads, then stores it and the values that
 * follow from it in the FDD UnitRecord. Detection writes the media type first; derive_media reads
 * it back from there and combines it with what the BIOS reports of the drive to choose the media
 * code and sector count. Derivation alone therefore works on a type already in the record.
 */
#include "olderframework/media/media_detection.h"

#include <array>
#include <string>

#include "groups/floppy/diskette_request.h"
#include "olderframework/image/test_record.h"
#include "olderframework/program/old_program.h"
#include "olderframework/screen/screen_calls.h"

namespace olderframework::media {

namespace {

struct Try {
    std::uint8_t media_code, cylinder, sector, type;
};
// The order decides the result. Sector 15 is found only on a 2HD track, and cylinder 41 is missing
// on a 40-cylinder 2D disk; the reads of sector 1 on cylinder 0 come last, since a 2DD disk could
// answer them too.
constexpr std::array<Try, 5> kTries = {{{0x03, 0, 15, 3}, {0x01, 41, 1, 2}, {0x04, 41, 1, 2}, {0x02, 0, 1, 1},
                                        {0x01, 0, 1, 1}}};

// A set-media call repeated while it reports the change, a few times at most.
void set_media(OldProgram& p, std::uint8_t drive, std::uint8_t code)
{
    // Status 06h reports a changed disk. After four calls the code goes on regardless, and the
    // read that follows decides.
    for (int i = 0; i < 4 && groups::floppy::set_media_type(p.machine(), drive, code) == 0x06; ++i) {
    }
}

struct DriveParameters {
    std::uint8_t type = 0, sectors = 0;
};
DriveParameters drive_parameters(OldProgram& p, std::uint8_t drive)
{
    machine::Registers r = p.regs();
    r.ah = 0x08;
    r.dl = drive;
    p.interrupt(0x13, r);
    if (r.cf()) return {};
    // The top two bits of CL belong to the cylinder number, so 4Fh gives 15 sectors.
    return {r.bl, static_cast<std::uint8_t>(r.cl & 0x3F)};
}

// Media and drives are numbered differently: 2DD is 2 as a medium but 3 as a drive.
std::string name_of_media(int type) { return type == 1 ? "2D " : type == 2 ? "2DD" : "2HD"; }
std::string name_of_drive(int type) { return type == 1 ? "2D " : type == 3 ? "2DD" : "2HD"; }

bool try_drive(OldProgram& p, std::uint8_t drive, int& type)
{
    const std::uint16_t work = p.record().word(record::kWorkSegment);
    if (!p.vars().byte(vars::kWorkValid)) return false;
    for (const Try& t : kTries) {
        set_media(p, drive, t.media_code);
        groups::floppy::DisketteRequest r{.function = 0x02, .drive = drive, .track = t.cylinder, .head = 0,
                                          .sector = t.sector, .count = 1,
                                          .buffer = {work, p.record().word(record::kLogBuffer)}};
        if (groups::floppy::diskette_call(p.machine(), r) == 0) {
            type = t.type;
            return true;
        }
    }
    return false;
}

} // namespace

void derive_media(OldProgram& p, int drive)
{
    machine::RecordView f = p.unit(Unit::Fdd);
    const int type = f.byte(fdd::kMediaType + static_cast<std::uint32_t>(drive));
    const DriveParameters d = drive_parameters(p, static_cast<std::uint8_t>(drive));
    // Rows go by drive type, columns by media type less one: a type 3 drive with 2DD media gives
    // 4. An unknown drive takes row 0, and an unknown medium counts as 2DD.
    static constexpr std::uint8_t kCodes[5][3] = {{1, 1, 1}, {1, 1, 1}, {2, 1, 3}, {2, 4, 4}, {2, 1, 3}};
    const int row = d.type >= 1 && d.type <= 4 ? d.type : 0;
    const int column = type >= 1 && type <= 3 ? type - 1 : 1;
    f.set_byte(fdd::kMediaCode + static_cast<std::uint32_t>(drive), kCodes[row][column]);
    f.set_byte(fdd::kSectors + static_cast<std::uint32_t>(drive), type == 3 ? (d.sectors == 18 ? 18 : 15) : 9);
}

void detect_floppy_media(OldProgram& p, bool quiet)
{
    groups::floppy::reset_drive(p.machine(), 0);
    // In the BIOS equipment word, bit 0 says there are diskette drives and bits 6 and 7 hold their
    // number less one: 0041h gives two. Without any drive one is still tried, and more than two
    // count as two.
    const std::uint16_t equipment = p.machine().view(0x40, 0x10).word(0);
    const int drives = ((equipment & 1) && ((equipment >> 6) & 3) >= 1) ? 2 : 1;
    const bool silent = quiet || p.mode() == '1';
    for (int drive = 0; drive < drives; ++drive) {
        int type = 0;
        while (!try_drive(p, static_cast<std::uint8_t>(drive), type)) {
            // With no question to the operator, a disk that no read fits is taken as 2DD.
            if (silent) {
                type = 2;
                break;
            }
            screen::show(p, 7, 26, 0x0F, "Media/drive error (FDD#" + std::to_string(drive + 1) + ")");
            screen::wait_enter(p);
            screen::show(p, 7, 26, 0x0F, std::string(25, ' '));
        }
        p.unit(Unit::Fdd).set_byte(fdd::kMediaType + static_cast<std::uint32_t>(drive), static_cast<std::uint8_t>(type));
        derive_media(p, drive);
        if (!silent) {
            const DriveParameters d = drive_parameters(p, static_cast<std::uint8_t>(drive));
            screen::show(p, static_cast<std::uint8_t>(drive == 0 ? 3 : 5), 26, 0x0F,
                         "FDD Media/drive type " + name_of_media(type) + "/" + name_of_drive(d.type));
        }
    }
}

} // namespace olderframework::media
