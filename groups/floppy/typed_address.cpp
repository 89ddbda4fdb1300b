/*
 * Runs sub-tests 04 and 05 through one body, which writes or reads a whole track at a typed track
 * and head, with no compare after a write. The first pass asks the questions and keeps the answers
 * in the module variables. The loop works from those variables, so it can be entered again at a
 * later stage, and tries drive B before the normal end.
 */
#include <algorithm>
#include <string>

#include "framework/screen/screen_calls.h"
#include "groups/floppy/disk_request.h"
#include "groups/floppy/floppy_texts.h"
#include "groups/floppy/positions.h"
#include "groups/floppy/subtests.h"
#include "groups/floppy/work_buffers.h"

namespace groups::floppy {

namespace {

constexpr std::uint8_t kWriteSubTest = 4;

bool writes(Module& m) { return (m.sub_test() & 0x0F) == kWriteSubTest; }

// The screen service's converters set the carry for a character that is no digit of their base.
machine::Registers convert(Module& m, std::uint8_t ah, std::uint16_t to = 0)
{
    machine::Registers r = m.program().regs();
    r.ah = ah;
    r.bx = to;
    m.program().interrupt(0x51, r);
    return r;
}

std::string ask(Module& m, std::uint8_t row, std::string_view question, std::uint16_t length)
{
    show_text(m, row, 0, question);
    return framework::screen::input_line(m.program(), length);
}

void ask_test_data(Module& m)
{
    State s(m);
    for (;;) {
        ask(m, text::kQuestionRow, text::kTestData, 2);
        // The converter is given the variable's own offset in BX, so no store is needed here; the
        // carry alone decides whether to ask again.
        if (!convert(m, 0x04, s.image_offset(var::kTestData)).cf()) return;
    }
}

// Two digits between the first tested drive's start and end track.
void ask_track(Module& m)
{
    State s(m);
    for (;;) {
        ask(m, text::kQuestionRow + 1, text::kTrackNo, 2);
        const machine::Registers r = convert(m, 0x07);
        // With a range of 70 to 79, 69 is asked again and 79 is taken.
        if (!r.cf() && r.ax >= s.of(var::kStartTrack, s.drive()) && r.ax <= s.of(var::kEndTrack, s.drive())) {
            s.put(var::kTypedTrack, r.ax);
            return;
        }
    }
}

void ask_head(Module& m)
{
    State s(m);
    for (;;) {
        const std::string answer = ask(m, text::kQuestionRow + 2, text::kHeadNo, 1);
        if (answer == "0" || answer == "1") {
            // The character itself is kept, 30h or 31h; the mask with 1 in typed_address turns it
            // into head 0 or 1.
            s.put(var::kTypedHead, answer[0]);
            return;
        }
    }
}

} // namespace

void typed_address(Module& m, const FloppyVariant& v)
{
    State s(m);
    // Comes before the questions, since ask_track takes its limits from the current drive.
    if (!set_up(m)) m.normal_end();
    // The answers of the first pass stay in the variables for every later pass of a loop.
    if (m.pass() == 0) {
        if (writes(m)) ask_test_data(m);
        ask_track(m);
        ask_head(m);
    }
    if (writes(m)) {
        const std::uint8_t data[] = {s.get(var::kTestData)};
        fill_write_buffer(m, longest_track(m), data);
    }
    if (!start_at(m, s.get(var::kTypedTrack), s.get(var::kTypedHead) & 1)) m.normal_end();
    run_typed_address(m, v, Stage::Write);
}

void run_typed_address(Module& m, const FloppyVariant& v, Stage from)
{
    State s(m);
    for (Stage at = from;; at = Stage::Write) {
        switch (at) {
        case Stage::Write: {
            // Both resume points are set before the request, as a failure with no retry left halts
            // inside it.
            m.set_retry(kRequest45);
            m.set_continue(kNext45);
            const std::uint8_t function = writes(m) ? kWrite : kRead;
            if (function == kRead) clear_read_buffer(m, transfer_length(m));
            set_request(m, function, 1, s.get(var::kDriveSpt), function == kRead ? read_buffer(m) : write_buffer(m));
            request_with_retry(m, v, function, kReport45, kNext45);
            [[fallthrough]];
        }
        case Stage::Report: report_position(m); [[fallthrough]];
        // Stage::Next lands here too, past the request and the report.
        default:
            if (!visit_drive_b(m)) m.normal_end();
        }
    }
}

} // namespace groups::floppy
