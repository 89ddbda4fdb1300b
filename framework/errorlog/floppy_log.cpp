// The `FloppyLog`: the log's 4096 bytes from the header copy on, in eight raw sectors of head 1 of one cylinder
// of drive A, outside any file.
#include "framework/errorlog/error_log.h"
#include "framework/errorlog/log_header.h"
#include "framework/errorlog/log_texts.h"
#include "framework/floppy/raw_io.h"
#include "framework/image/unit_records.h"
#include "framework/media/media_questions.h"
#include "framework/program/model_program.h"

namespace framework::errorlog {

namespace {

constexpr std::uint8_t kHead = 1, kFirstSector = 1, kSectors = 8;
constexpr std::uint8_t kLastCylinder = 79, kLast40TrackCylinder = 39;
constexpr std::uint8_t kMedia2d = 1, kMedia2d2hd = 2;
// A drive that keeps reporting a changed disk after this many media detections has failed the transfer.
constexpr int kDiskChangedRepeats = 3;
// Where a read lands before it is accepted: past the record area, in the same segment.
constexpr std::uint16_t kReadScratch = 0x2000; // from the header copy

std::uint8_t header_cylinder(ModelProgram& p, std::uint8_t which)
{
    return p.header(HeaderSlot::FddStartEnd).byte(static_cast<std::uint16_t>(p.variants().log_cylinder_byte + which));
}

std::uint8_t log_cylinder(ModelProgram& p)
{
    const std::uint8_t media = p.header(HeaderSlot::Fdd).byte(unit::kFddMediaType);
    const bool forty_tracks = media == kMedia2d || media == kMedia2d2hd;
    const bool line_test = p.run_mode() == '2';
    switch (p.variants().log_cylinder) {
    case LogCylinder::LastOrLineTest:
        return forty_tracks ? kLast40TrackCylinder : line_test ? p.variants().log_line_test_cylinder : kLastCylinder;
    case LogCylinder::HeaderByte: return forty_tracks ? kLast40TrackCylinder : header_cylinder(p, 0);
    case LogCylinder::HeaderByteAlways: return header_cylinder(p, 0);
    case LogCylinder::TwoHeaderBytes: return header_cylinder(p, line_test ? 0 : 1);
    }
    return kLastCylinder;
}

// The transfer of the eight sectors to or from `buffer`; a changed disk is detected again and the transfer
// repeated. The BIOS status.
std::uint8_t transfer(ModelProgram& p, std::uint8_t function, std::uint16_t buffer)
{
    for (int repeat = 0;; ++repeat) {
        floppy::set_request(p, {.drive = 0,
                                .function = function,
                                .cylinder = log_cylinder(p),
                                .head = kHead,
                                .sector = kFirstSector,
                                .buffer = buffer,
                                .count = kSectors});
        const std::uint8_t status = floppy::floppy_raw_io(p);
        // A drive whose change line never settles would repeat for ever.
        if (status != floppy::kDiskChanged || repeat == kDiskChangedRepeats) return status;
        media::detect_floppy_media(p);
    }
}

// The bytes read carry this program's header word and counts it can hold.
bool acceptable(ModelProgram& p, const machine::RecordView& read)
{
    const machine::RecordView own = working_header(p);
    for (std::uint16_t i = kHeaderWord; i < kHeaderWord + kHeaderWordLength; ++i) {
        if (read.byte(i) != own.byte(i)) return false;
    }
    // A log with the right word but counts out of range would be taken as it is and written past its slots.
    return read.word(kRecordCount) <= kSlots && read.word(kMaxRecords) == kSlots &&
           read.byte(kLineTestFunction) <= kLastLineTestFunction;
}

} // namespace

void write_floppy_log(ModelProgram& p)
{
    copy_bytes(working_header(p), log_view(p, header_copy(p)), kHeaderSize);
    if (transfer(p, floppy::kWrite, header_copy(p)) != 0) show_error_notice(p, LogText::FdError);
}

bool floppy_holds_log(ModelProgram& p)
{
    const auto scratch = static_cast<std::uint16_t>(header_copy(p) + kReadScratch);
    if (transfer(p, floppy::kRead, scratch) != 0) return false;
    const machine::RecordView read = log_view(p, scratch);
    const machine::RecordView own = working_header(p);
    for (std::uint16_t i = kHeaderWord; i < kHeaderWord + kHeaderWordLength; ++i)
        if (read.byte(i) != own.byte(i)) return false;
    return true;
}

void read_floppy_log(ModelProgram& p)
{
    // A read that fails half-way would leave the sectors it did read over the log in memory: it lands apart
    // and is copied in only once it is whole.
    const auto scratch = static_cast<std::uint16_t>(header_copy(p) + kReadScratch);
    if (transfer(p, floppy::kRead, scratch) != 0) {
        show_error_notice(p, LogText::FdError);
        return;
    }
    const machine::RecordView read = log_view(p, scratch);
    if (!acceptable(p, read)) {
        blank_record_area(p);
        return;
    }
    copy_bytes(read, log_view(p, header_copy(p)), kFloppyLogBytes);
    copy_bytes(read, working_header(p), kHeaderSize);
}

} // namespace framework::errorlog
