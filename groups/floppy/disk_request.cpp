#include "groups/floppy/disk_request.h"

#include <optional>

#include "framework/image/sys_parameter.h"
#include "groups/floppy/diskette_request.h"
#include "groups/floppy/floppy_texts.h"
#include "groups/floppy/work_buffers.h"

namespace groups::floppy {

namespace sys = framework::sys;

namespace {

machine::CodeAddress saved_table(State& s)
{
    return {s.word(var::kSavedTable + 2), s.word(var::kSavedTable)};
}

DisketteRequest request_of(Module& m, State& s, std::uint8_t function)
{
    return {.function = function,
            .drive = s.drive(),
            .track = s.get(var::kTrack),
            .head = s.get(var::kHead),
            .sector = s.get(var::kSector),
            .count = s.get(var::kCount),
            .buffer = {work_segment(m), s.word(var::kBuffer)}};
}

// A request on drive B (on every drive where the form says so) gets the current drive's sectors per track and
// format gap in the diskette parameter table for the call.
std::optional<TablePatch> patch_of(State& s, const FloppyVariant& v)
{
    if (!v.patch_every_request && s.drive() != kDriveB) return std::nullopt;
    return TablePatch{.table = saved_table(s),
                      .sectors = s.get(var::kDriveSpt),
                      .gap = s.get(var::kFormatGap),
                      .saved_sectors = s.get(var::kSavedSectors),
                      .saved_gap = s.get(var::kSavedGap)};
}

// What every try leaves: the failing sector is the request's first; anything but a reset puts its status in the
// module and in SYS_PARAMATER with the data fields cleared, and in the forms that show them the controller's
// result bytes after a failure.
void note_try(Module& m, const FloppyVariant& v, std::uint8_t function, std::uint8_t status)
{
    State s(m);
    s.put(var::kFailingSector, s.get(var::kSector));
    if (function == kReset) return;
    s.put(var::kStatus, status);
    machine::RecordView sp = m.sys();
    sp.set_byte(sys::kErrorStatus, status);
    sp.set_byte(sys::kWriteData, 0);
    sp.set_byte(sys::kReadData, 0);
    if (v.fdc_status_line && status != 0) show_fdc_status(m);
}

} // namespace

void set_request(Module& m, std::uint8_t function, std::uint8_t sector, std::uint8_t count, std::uint16_t buffer)
{
    State s(m);
    s.put(var::kFunction, function);
    s.put(var::kSector, sector);
    s.put(var::kCount, count);
    s.put_word(var::kBuffer, buffer);
}

std::uint8_t execute(Module& m, const FloppyVariant& v, std::uint8_t function)
{
    State s(m);
    s.put(var::kStatus, 0);
    const std::optional<TablePatch> patch = patch_of(s, v);
    const std::uint8_t status = diskette_call(m.machine(), request_of(m, s, function), patch ? &*patch : nullptr);
    note_try(m, v, function, status);
    return function == kReset ? 0 : status;
}

std::uint8_t set_media_type(Module& m, std::uint8_t drive)
{
    return set_media_type(m.machine(), drive, State(m).of(var::kMediaType, drive) & 3);
}

std::uint8_t set_media_type_settled(Module& m, std::uint8_t drive)
{
    std::uint8_t status = set_media_type(m, drive);
    for (std::uint8_t waits = 1; status == kDiskChanged && waits < kChangeWaitLimit; ++waits)
        status = set_media_type(m, drive);
    return status;
}

void request_with_retry(Module& m, const FloppyVariant& v, std::uint8_t function, Point after, Point next)
{
    State s(m);
    const std::uint8_t retry_count = m.sys().byte(sys::kRetryCount);
    s.put(var::kStatus, 0);
    const std::optional<TablePatch> patch = patch_of(s, v);
    const RetriedRequest outcome =
        request_with_retries(m.machine(), request_of(m, s, function), retry_count, s.of(var::kMediaType, s.drive()) & 3,
                             patch ? &*patch : nullptr, [&m, &v, function](std::uint8_t status) {
                                 note_try(m, v, function, status);
                             });
    s.put(var::kFirstFailure, outcome.first_failure);
    if (outcome.status == 0 && !outcome.retried) return;
    if (outcome.status == 0) {
        m.set_continue(after);
        m.retry_record(outcome.first_failure, s.fields());
    }
    m.set_continue(next);
    m.error(outcome.status, s.fields());
}

} // namespace groups::floppy
