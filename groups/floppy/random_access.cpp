#include <algorithm>

#include "groups/floppy/disk_request.h"
#include "groups/floppy/positions.h"
#include "groups/floppy/subtests.h"
#include "groups/floppy/work_buffers.h"

namespace groups::floppy {

namespace {

constexpr std::uint8_t kOperationCount = 20;
constexpr std::uint16_t kReadClear = 4608;
constexpr unsigned kFullRangeTrack = 79, kFullRangeSector = 9;

// The pseudo-random source: a position that walks the module's own code bytes one byte a draw, wrapping before
// its variables (which change as it runs); the value is the word there. The group init puts the position back
// to the start, so every pass draws the same values.
std::uint16_t draw(Module& m)
{
    State s(m);
    const unsigned start = m.code_start(), end = s.image_offset(0);
    unsigned at = s.word(var::kRandomAt) + 1u;
    if (at < start || at + 2 > end) at = start;
    s.put_word(var::kRandomAt, at);
    const std::uint16_t value = m.program().image(static_cast<std::uint16_t>(at)).word(0);
    s.put_word(var::kRandomWord, value);
    return value;
}

// `low` mod `range`, plus 1. A range of 0 (an end track or a sectors count the typed ranges or the PCB rule left
// at 0) would divide by zero: it gives 1, which the caller's limit brings back into the range.
unsigned pick(unsigned low, unsigned range, bool full_range, unsigned full)
{
    if (full_range && low == 0) return full;
    if (full_range && range == 0) range = full;
    return range == 0 ? 1 : low % range + 1;
}

void draw_operation(Module& m, const FloppyVariant& v)
{
    State s(m);
    std::uint8_t data[kSectorBytes];
    for (std::uint8_t& byte : data) byte = static_cast<std::uint8_t>(draw(m));
    fill_write_buffer(m, kSectorBytes, data);

    const unsigned end = s.get(var::kEndOfDrive);
    const unsigned low = draw(m) & 0xFFu;
    unsigned track = pick(low, end, v.zero_draw_full_range, kFullRangeTrack);
    // Up into the drive's own range: drive B's used to be measured from drive A's start track.
    while (track < s.of(var::kStartTrack, s.drive())) track *= 2;
    track = std::min(track, end);
    const unsigned sector =
        pick(draw(m) & 0xFFu, s.get(var::kDriveSpt), v.zero_draw_full_range, kFullRangeSector);
    s.put(var::kTrack, track);
    s.put(var::kHead, low & 1);
    s.put(var::kSector, sector);
}

// The other drive gets its own operation before the count goes down.
bool next_operation(Module& m)
{
    State s(m);
    if (s.both() && s.drive() == kDriveA) {
        load_drive(m, kDriveB);
        return true;
    }
    const auto left = static_cast<std::uint8_t>(s.get(var::kOperations) - 1);
    s.put(var::kOperations, left);
    if (left == 0) return false;
    load_drive(m, s.first_drive());
    return true;
}

} // namespace

void random_address_data(Module& m, const FloppyVariant& v)
{
    set_up(m);
    State s(m);
    load_drive(m, s.first_drive());
    s.put(var::kOperations, kOperationCount);
    run_random_address_data(m, v, Stage::Draw);
}

void run_random_address_data(Module& m, const FloppyVariant& v, Stage from)
{
    State s(m);
    for (Stage at = from;; at = Stage::Draw) {
        switch (at) {
        case Stage::Draw: draw_operation(m, v); [[fallthrough]];
        case Stage::Write:
            m.set_retry(kWrite03);
            m.set_continue(kNext03);
            set_request(m, kWrite, s.get(var::kSector), 1, write_buffer(m));
            request_with_retry(m, v, kWrite, kAfterWrite03, kNext03);
            [[fallthrough]];
        case Stage::AfterWrite: clear_read_buffer(m, kReadClear); [[fallthrough]];
        case Stage::Read:
            m.set_retry(kRead03);
            m.set_continue(kNext03);
            set_request(m, kRead, s.get(var::kSector), 1, read_buffer(m));
            request_with_retry(m, v, kRead, kAfterRead03, kNext03);
            [[fallthrough]];
        case Stage::AfterRead:
            if (const auto d = compare_buffers(m, kSectorBytes)) {
                m.set_continue(kNext03);
                m.error(kCompareError, s.fields(d->written, d->read));
            }
            report_position(m);
            [[fallthrough]];
        default:
            if (!next_operation(m)) m.normal_end();
        }
    }
}

} // namespace groups::floppy
