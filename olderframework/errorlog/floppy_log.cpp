// The floppy log: the error log's 4096 bytes in sectors 1 to 8 of head 1 of one cylinder of drive A, written
// and read through the diskette BIOS with the parameter table set for the medium.
#include <cstdio>
#include <string>

#include "groups/floppy/diskette_request.h"
#include "olderframework/errorlog/error_log.h"
#include "olderframework/image/test_record.h"
#include "olderframework/media/media_detection.h"
#include "olderframework/program/old_program.h"
#include "olderframework/screen/screen_calls.h"

namespace olderframework::errorlog {

namespace {

constexpr std::uint8_t kMediaChanged = 0x06;
// A changed medium is detected and the transfer tried again this often before the change counts as an error.
constexpr int kChangeRetries = 3;

groups::floppy::TablePatch patch(OldProgram& p)
{
    const machine::RecordView f = p.unit(Unit::Fdd);
    groups::floppy::TablePatch t;
    t.table = {p.vars().word(vars::kDisketteTable + 2), p.vars().word(vars::kDisketteTable)};
    if (t.table.segment == 0 && t.table.offset == 0) {
        const machine::CodeAddress v = p.machine().vector(0x1E);
        t.table = v;
    }
    const std::uint8_t code = f.byte(fdd::kMediaCode), sectors = f.byte(fdd::kSectors);
    if (code == 3) {
        t.sectors = sectors == 18 ? 18 : 15;
        t.gap = sectors == 18 ? 0x6C : 0x54;
    } else {
        t.sectors = 9;
        t.gap = 0x50;
    }
    return t;
}

void show_error(OldProgram& p, std::uint8_t status)
{
    char text[40];
    std::snprintf(text, sizeof text, "*** FD ERROR !!! *** ( %02X )", status);
    screen::show(p, 24, 0, 0x0F, text);
    screen::wait_ticks(p, 16);
    screen::show(p, 24, 0, 0x07, std::string(27, ' '));
}

std::uint8_t transfer(OldProgram& p, std::uint8_t function, machine::CodeAddress buffer)
{
    std::uint8_t status = 0;
    for (int attempt = 0; attempt <= kChangeRetries; ++attempt) {
        const groups::floppy::TablePatch t = patch(p);
        const groups::floppy::DisketteRequest r{.function = function, .drive = 0,
                                                .track = floppy_log_cylinder(p), .head = 1, .sector = 1,
                                                .count = 8, .buffer = buffer};
        status = groups::floppy::diskette_call(p.machine(), r, &t);
        if (status != kMediaChanged) break;
        media::detect_floppy_media(p, true);
    }
    if (status != 0) show_error(p, status);
    return status;
}

} // namespace

std::uint8_t floppy_log_cylinder(OldProgram& p) { return p.unit(Unit::Fdd).byte(fdd::kMediaType) == 1 ? 39 : 79; }

std::uint8_t write_floppy_log(OldProgram& p)
{
    prepare_log(p);
    return transfer(p, 0x03, {p.data_segment(), data::kErrorLog});
}

std::uint8_t read_floppy_log(OldProgram& p)
{
    if (!p.vars().byte(vars::kWorkValid)) return 0xFF;
    const std::uint16_t work = p.record().word(record::kWorkSegment);
    const auto offset = static_cast<std::uint16_t>(p.record().word(record::kLogBuffer) + 0x4000);
    const std::uint8_t status = transfer(p, 0x02, {work, offset});
    if (status != 0) return status;
    // Only a log of ours is taken: its text, and no more records than the log holds.
    const machine::RecordView read = p.machine().view(work, offset);
    if (read.text(6, 6) != "ERRORS" || read.word(log::kRecordCount) > log::kMaxRecords) return 0;
    return transfer(p, 0x02, {p.data_segment(), data::kErrorLog});
}

} // namespace olderframework::errorlog
