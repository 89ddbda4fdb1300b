/*
 * Carries out one diskette BIOS call from a request kept in SYS_PARAMATER and leaves the outcome
 * in the same request. set_request fills the input fields, then floppy_raw_io loads them into
 * registers and calls INT 13H. For the length of the call the diskette parameter table carries the
 * medium's values; this needs save_diskette_parameters to have run earlier, since its saved
 * pointer and bytes are what the table is found by and restored from.
 */
#include "framework/floppy/raw_io.h"

#include "framework/image/sys_parameter.h"
#include "framework/image/unit_records.h"
#include "framework/image/variables.h"
#include "framework/program/model_program.h"

namespace framework::floppy {

namespace {

constexpr std::uint16_t kDptSectors = 4, kDptFormatGap = 7;
constexpr std::uint8_t kMedia2hd = 3;

machine::RecordView request(ModelProgram& p) { return p.sys().at(request_offset(p)); }

// The pointer is saved as in the vector, offset word first, while CodeAddress takes the segment
// first.
machine::CodeAddress saved_table(ModelProgram& p)
{
    const machine::RecordView v = p.vars();
    return {v.word(vars::kSavedDpt + 2), v.word(vars::kSavedDpt)};
}

} // namespace

// The request fills the last 10 bytes of its area: an area of 12 bytes puts it 2 bytes in. The
// area must be at least 10 bytes long.
std::uint16_t request_offset(const ModelProgram& p)
{
    return static_cast<std::uint16_t>(sys::kFloppyRequest + p.model().floppy_request_size - kRequestSize);
}

// Status and next sector are left as the last transfer set them.
void set_request(ModelProgram& p, const Request& r)
{
    machine::RecordView q = request(p);
    q.set_byte(kDrive, r.drive);
    q.set_byte(kFunction, r.function);
    q.set_byte(kCylinder, r.cylinder);
    q.set_byte(kHead, r.head);
    q.set_byte(kSector, r.sector);
    q.set_word(kBuffer, r.buffer);
    q.set_byte(kCount, r.count);
}

std::uint16_t log_segment(ModelProgram& p)
{
    return static_cast<std::uint16_t>(p.sys().word(sys::kBufferSegment) - 0x1000);
}

// Must run while the table still holds its own values, as these bytes are written back after each
// patched transfer.
void save_diskette_parameters(ModelProgram& p)
{
    machine::Machine& m = p.machine();
    const machine::CodeAddress table = m.vector(0x1E);
    machine::RecordView v = p.vars();
    v.set_word(vars::kSavedDpt, table.offset);
    v.set_word(vars::kSavedDpt + 2, table.segment);
    v.set_byte(vars::kSavedDptSectors, m.read8(table.segment, static_cast<std::uint16_t>(table.offset + kDptSectors)));
    v.set_byte(vars::kSavedDptFormatGap,
               m.read8(table.segment, static_cast<std::uint16_t>(table.offset + kDptFormatGap)));
}

std::uint8_t floppy_raw_io(ModelProgram& p)
{
    machine::Machine& m = p.machine();
    machine::RecordView q = request(p);
    const std::uint8_t drive = q.byte(kDrive);
    const machine::RecordView fdd = p.header(HeaderSlot::Fdd);
    // The low bit of the drive number picks one of two adjacent bytes in the header.
    const std::uint8_t media = fdd.byte(static_cast<std::uint16_t>(unit::kFddMediaType + (drive & 1)));
    std::uint8_t sectors = 9, gap = 0x50;
    if (media == kMedia2hd) {
        const bool eighteen = fdd.byte(static_cast<std::uint16_t>(unit::kFddHdSectorsPerTrack + (drive & 1))) == 18;
        sectors = eighteen ? 18 : 15;
        gap = eighteen ? 0x6C : 0x54;
    }
    machine::Registers r;
    r.dl = drive;
    r.dh = q.byte(kHead);
    r.ch = q.byte(kCylinder);
    r.cl = q.byte(kSector);
    r.al = q.byte(kCount);
    r.es = log_segment(p);
    r.bx = q.word(kBuffer);
    r.ah = q.byte(kFunction);
    q.set_byte(kStatus, 0);

    // A start that never saved the table (a test's body) patches nothing.
    const machine::CodeAddress table = saved_table(p);
    const bool patch = table.segment != 0 || table.offset != 0;
    if (patch) {
        m.write8(table.segment, static_cast<std::uint16_t>(table.offset + kDptSectors), sectors);
        m.write8(table.segment, static_cast<std::uint16_t>(table.offset + kDptFormatGap), gap);
    }
    // Kept aside because the BIOS returns its status in AH, over the function number.
    const std::uint8_t function = r.ah;
    p.interrupt(0x13, r);
    if (patch) {
        m.write8(table.segment, static_cast<std::uint16_t>(table.offset + kDptSectors),
                 p.vars().byte(vars::kSavedDptSectors));
        m.write8(table.segment, static_cast<std::uint16_t>(table.offset + kDptFormatGap),
                 p.vars().byte(vars::kSavedDptFormatGap));
    }
    // AL now holds what the BIOS returned, for a read or write the sectors transferred: 8 from
    // sector 1 gives 9. The sum is not carried over to the next head or cylinder.
    q.set_byte(kNextSector, static_cast<std::uint8_t>(r.al + q.byte(kSector)));
    // Function 0, a reset, always reports the 0 stored before the call.
    if (function != 0) q.set_byte(kStatus, r.ah);
    return q.byte(kStatus);
}

} // namespace framework::floppy
