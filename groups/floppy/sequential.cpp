#include "framework/image/sys_parameter.h"
#include "groups/floppy/disk_request.h"
#include "groups/floppy/positions.h"
#include "groups/floppy/subtests.h"
#include "groups/floppy/work_buffers.h"

namespace groups::floppy {

namespace {

constexpr std::uint8_t kLineTestReadOnlyTracks = 50;
constexpr std::uint8_t kPattern[] = {0xB5, 0xAD, 0xAD};

bool line_test(Module& m) { return m.run_mode() == '2'; }

bool line_rule(Module& m, const FloppyVariant& v) { return v.line_test_reads_below_50 && line_test(m); }

bool read_only(Module& m, const FloppyVariant& v)
{
    return line_rule(m, v) && State(m).get(var::kTrack) < kLineTestReadOnlyTracks;
}

} // namespace

void report_position(Module& m) { m.report(State(m).fields()); }

// A start track past the end track (the question does not enforce its range) still reads its first position,
// which then fails as the drive finds no such track; the step after it ends the sub-test.
void sequential_read(Module& m, const FloppyVariant& v)
{
    set_up(m);
    execute(m, v, kReset);
    run_sequential_read(m, v, Stage::Read);
}

void run_sequential_read(Module& m, const FloppyVariant& v, Stage from)
{
    State s(m);
    for (Stage at = from;; at = Stage::Read) {
        switch (at) {
        case Stage::Read:
            m.set_retry(kRead01);
            m.set_continue(kNext01);
            clear_read_buffer(m, v.sequential_read_clear ? v.sequential_read_clear : transfer_length(m));
            set_request(m, kRead, 1, s.get(var::kDriveSpt), read_buffer(m));
            request_with_retry(m, v, kRead, kReport01, kNext01);
            [[fallthrough]];
        case Stage::Report: report_position(m); [[fallthrough]];
        default:
            // The line test reads the first position of each drive and no more.
            if (!advance(m, line_test(m))) m.normal_end();
        }
    }
}

void sequential_read_write(Module& m, const FloppyVariant& v)
{
    State s(m);
    if (line_rule(m, v)) {
        s.put_of(var::kStartTrack, kDriveA, 0);
        s.put_of(var::kStartTrack, kDriveB, 0);
    }
    set_up(m);
    fill_write_buffer(m, longest_track(m), kPattern);
    set_write_buffer_word(m, m.pass());
    run_sequential_read_write(m, v, Stage::Write);
}

void run_sequential_read_write(Module& m, const FloppyVariant& v, Stage from)
{
    State s(m);
    for (Stage at = from;; at = Stage::Write) {
        switch (at) {
        case Stage::Write:
            m.set_retry(kWrite02);
            m.set_continue(kNext02);
            if (!read_only(m, v)) {
                set_request(m, kWrite, 1, s.get(var::kDriveSpt), write_buffer(m));
                request_with_retry(m, v, kWrite, kAfterWrite02, kNext02);
            }
            [[fallthrough]];
        case Stage::AfterWrite:
            // The buffer the controller read from must still hold what was written: the pass count in its
            // first word tells a buffer overwritten during the transfer.
            if (!read_only(m, v) && write_buffer_word(m) != m.pass()) {
                m.set_continue(kNext02);
                m.error(kWriteBufferError, s.fields());
            }
            [[fallthrough]];
        case Stage::Read:
            m.set_retry(kRead02);
            m.set_continue(kNext02);
            clear_read_buffer(m, transfer_length(m));
            set_request(m, kRead, 1, s.get(var::kDriveSpt), read_buffer(m));
            request_with_retry(m, v, kRead, kAfterRead02, kNext02);
            [[fallthrough]];
        case Stage::AfterRead:
            if (!read_only(m, v)) {
                if (const auto d = compare_buffers(m, transfer_length(m))) {
                    m.set_continue(kNext02);
                    m.error(kCompareError, s.fields(d->written, d->read));
                }
            }
            report_position(m);
            [[fallthrough]];
        default:
            if (!advance(m)) m.normal_end();
        }
    }
}

} // namespace groups::floppy
