/*
 * Runs the track sub-tests through one shared loop. `sweep_of` picks the walk, the data and the
 * operations from the sub-test number and the phase, and `run_track_test` takes each position
 * through preparing, writing, reading, comparing and moving on. The sub-test entries set up the
 * drive, ask for what they need on pass 0 and start the first sweep. A report can leave the loop
 * by a jump and take it up again at a later stage, so what must survive between stages lies in
 * module variables and buffers, not in locals.
 */
#include "framework/image/sys_parameter.h"
#include "framework/image/variables.h"
#include "framework/screen/screen_calls.h"
#include "groups/harddisk/compare_dump.h"
#include "groups/harddisk/group_init.h"
#include "groups/harddisk/hdd_request.h"
#include "groups/harddisk/patterns.h"
#include "groups/harddisk/positions.h"
#include "groups/harddisk/questions.h"
#include "groups/harddisk/request_engine.h"
#include "groups/harddisk/subtests.h"
#include "groups/harddisk/work_buffers.h"

namespace groups::harddisk {

namespace {

constexpr std::uint8_t kRandomOperations = 100;
constexpr unsigned kStandbyPass = 5;   // the sixth counted pass
constexpr unsigned kStandbyWaits = 1200;
constexpr std::uint16_t kStandbyTicks = 18;

// How a sweep of a sub-test walks and what it does at each position.
enum class Walk { Forward, Reverse, Random, CeHeads, Single };
// What is laid out anew at a position; with `Nothing` the write buffer keeps what was put there
// before the sweep.
enum class Lay { Nothing, Stamp, CrossTalkAtHead0, RandomOperation };
// Worked out afresh on each entry to the loop and never stored. `compare` takes effect only
// together with `read`.
struct Sweep {
    Walk walk;
    Lay lay;
    bool write, read, compare;
};

unsigned sub_test(Module& m) { return m.sub_test() & 0x0F; }

bool line_test(Module& m) { return m.run_mode() == '2'; }
bool running_test(Module& m) { return m.sys().byte(framework::sys::kMenuItemChar) == '6'; }

unsigned sweeps_of(Module& m) { return sub_test(m) <= 2 ? 2 : 1; }

Sweep sweep_of(Module& m)
{
    State s(m);
    const bool second = s.get(var::kPhase) != 0;
    switch (sub_test(m)) {
    case 1: return {second ? Walk::Reverse : Walk::Forward, Lay::Nothing, false, true, false};
    case 2: {
        // The first sweep writes the whole range before anything is read, so a write that landed
        // on another track's sectors can show up in the second.
        if (!second) return {Walk::Forward, Lay::Stamp, true, false, false};
        const std::uint8_t mode = s.get(var::kMode);
        const Walk walk = mode == '2' ? Walk::Reverse : mode == '3' ? Walk::Random : Walk::Forward;
        // Stamped again although nothing is written: the data differs from position to position,
        // and the compare needs this position's own.
        return {walk, Lay::Stamp, false, true, true};
    }
    case 3: return {Walk::Random, Lay::RandomOperation, true, true, true};
    case 4: return {Walk::Forward, Lay::CrossTalkAtHead0, true, true, true};
    case 5: return {Walk::CeHeads, Lay::Nothing, true, true, true};
    case 6: return {Walk::Single, Lay::Nothing, true, false, false};
    case 7: return {Walk::Single, Lay::Nothing, false, true, false};
    case 9: return {Walk::Forward, Lay::Nothing, true, false, false};
    default: return {Walk::Single, Lay::Nothing, true, true, true};
    }
}

// The phase must be set before this runs, since `sweep_of` chooses the walk by it.
void start_sweep(Module& m)
{
    State s(m);
    s.put(var::kDrive, s.first_drive());
    s.put(var::kDriveDone, 0);
    switch (sweep_of(m).walk) {
    case Walk::Forward:
        s.put_word(var::kCylinder, s.word(var::kStartCylinder));
        s.put(var::kHead, 0);
        break;
    case Walk::Reverse:
        s.put_word(var::kCylinder, s.word(var::kLastCylinder));
        s.put(var::kHead, s.get(var::kLastHead));
        break;
    // No position is set here; each one is drawn when it is prepared.
    case Walk::Random: s.put(var::kOperations, kRandomOperations); break;
    case Walk::CeHeads:
        s.put_word(var::kCylinder, s.word(var::kLastCylinder));
        s.put(var::kHead, 0);
        break;
    case Walk::Single:
        s.put_word(var::kCylinder, s.word(var::kTypedCylinder));
        s.put(var::kHead, s.get(var::kTypedHead));
        break;
    }
}

// The whole track from sector 1, or the random operation's own transfer, and the data of the position.
void lay_position(Module& m, const HardDiskVariant& v, const Sweep& sweep)
{
    State s(m);
    // The operation draws its own sector and count, which the whole-track values below would
    // overwrite.
    if (sweep.lay == Lay::RandomOperation) return draw_operation(m, v);
    // Drawn before the stamping, which has to match the position. Only the place is random here;
    // the transfer is still a whole track.
    if (sweep.walk == Walk::Random) draw_position(m, v);
    s.put(var::kSector, 1);
    s.put(var::kCount, s.get(var::kSectors));
    s.put_word(var::kTransferLength, kSectorBytes * s.get(var::kSectors));
    if (sweep.lay == Lay::Stamp) stamp_sectors(m, v);
    // The pattern depends on the cylinder alone, so the other heads reuse the buffer filled at
    // head 0. Nothing in between may overwrite the write buffer.
    if (sweep.lay == Lay::CrossTalkAtHead0 && s.get(var::kHead) == 0) fill_crosstalk(m, s.cylinder());
}

// The next position of the sweep; false when the sweep has passed its last.
bool next_position(Module& m, const Sweep& sweep)
{
    State s(m);
    switch (sweep.walk) {
    case Walk::Forward: return step_forward(m);
    case Walk::Reverse: return step_back(m);
    case Walk::Random: {
        // Counts positions, not drives: from 100 down, the hundredth call leaves 0 and ends the
        // sweep.
        const auto left = static_cast<std::uint8_t>(s.get(var::kOperations) - 1);
        s.put(var::kOperations, left);
        return left != 0;
    }
    case Walk::CeHeads:
        if (s.get(var::kHead) >= s.get(var::kLastHead)) return false;
        s.put(var::kHead, s.get(var::kHead) + 1u);
        return true;
    case Walk::Single: return false;
    }
    return false;
}

[[noreturn]] void end_sweep(Module& m, const HardDiskVariant& v)
{
    State s(m);
    // With two sweeps, phase 0 gives 1 < 2 and goes on; phase 1 gives 2 < 2 and ends the sub-test.
    if (s.get(var::kPhase) + 1u < sweeps_of(m)) {
        s.put(var::kPhase, s.get(var::kPhase) + 1u);
        start_sweep(m);
        // Entered anew, not returned to, because the running loop holds the finished sweep in a
        // constant.
        run_track_test(m, v, Stage::Prepare);
    }
    // Turned only after a complete run, so the pairing of patterns and cylinders stays fixed while
    // positions are written and compared.
    if (sub_test(m) == 4) turn_crosstalk_table(m);
    m.normal_end();
}

[[noreturn]] void start(Module& m, const HardDiskVariant& v)
{
    State(m).put(var::kPhase, 0);
    start_sweep(m);
    run_track_test(m, v, Stage::Prepare);
}

// The line-test form that rests the drive from the sixth pass on: standby for up to 1200 waits of 18 ticks,
// which Ctrl+Break ends (its flag cleared, so the run goes on), then idle again and the sub-test's normal end.
[[noreturn]] void rest_drive(Module& m)
{
    machine::RecordView vars = m.program().vars();
    unsigned waits = kStandbyWaits;
    standby_while(m.machine(), [&] {
        // The flag is looked at between waits, so a break takes effect once the current 18 ticks
        // are over.
        if (waits == 0 || vars.byte(framework::vars::kCtrlBreakFlag)) return false;
        --waits;
        framework::screen::wait_ticks(m.program(), kStandbyTicks);
        return true;
    });
    vars.set_byte(framework::vars::kCtrlBreakFlag, 0);
    m.normal_end();
}

} // namespace

void run_track_test(Module& m, const HardDiskVariant& v, Stage from)
{
    State s(m);
    const Sweep sweep = sweep_of(m);
    // `from` applies to the first turn only; each later position starts at `Prepare`.
    for (Stage at = from;; at = Stage::Prepare) {
        switch (at) {
        case Stage::Prepare: lay_position(m, v, sweep); [[fallthrough]];
        case Stage::Write:
            if (sweep.write) {
                m.set_retry(kWritePoint);
                // Both points are set before the request because it may leave by a jump and not
                // return.
                m.set_continue(kNextPoint);
                set_request(m, kWrite, s.get(var::kSector), s.get(var::kCount), write_buffer(m));
                request_with_retry(m, v, kAfterWrite);
            }
            [[fallthrough]];
        case Stage::AfterWrite:
            if (sweep.write) {
                // After a retried write the continue point still leads to this stage; it must be
                // moved on to the next position before anything else is reported.
                m.set_continue(kNextPoint);
                report_status(m);
            }
            [[fallthrough]];
        case Stage::Read:
            if (sweep.read) {
                m.set_retry(kReadPoint);
                m.set_continue(kNextPoint);
                // Cleared so that data left from an earlier read cannot satisfy the compare.
                clear_read_buffer(m, static_cast<std::uint16_t>(kSectorBytes * s.get(var::kCount)));
                set_request(m, kRead, s.get(var::kSector), s.get(var::kCount), read_buffer(m));
                request_with_retry(m, v, kAfterRead);
            }
            [[fallthrough]];
        case Stage::AfterRead:
            if (sweep.read) {
                m.set_continue(kNextPoint);
                report_status(m);
                // Over the whole transfer: the first sector alone would let a difference in a later one pass.
                if (sweep.compare) compare_or_fail(m, s.word(var::kTransferLength));
            }
            [[fallthrough]];
        case Stage::Next:
            // The second drive goes through `Prepare` again at the same position; the position
            // moves on only after the last drive.
            if (next_drive(m)) continue;
            if (!next_position(m, sweep)) end_sweep(m, v);
        }
    }
}

void sequential_read(Module& m, const HardDiskVariant& v)
{
    set_up_drive(m, v);
    // Passes count from 0, and `rest_drive` does not return, so a resting pass reads nothing.
    if (v.line_standby == LineStandby::StandbyUntilBreak && line_test(m) && m.pass() >= kStandbyPass) rest_drive(m);
    start(m, v);
}

void address_uniqueness(Module& m, const HardDiskVariant& v)
{
    State s(m);
    set_up_drive(m, v);
    // Asked once per run; later passes find the answer in the variable.
    if (m.pass() == 0) {
        if (line_test(m) || running_test(m)) s.put(var::kMode, '1');
        else ask_read_order(m);
    }
    fill_counting_words(m, v);
    start(m, v);
}

void random_address_data(Module& m, const HardDiskVariant& v)
{
    set_up_drive(m, v);
    start(m, v);
}

void cross_talk(Module& m, const HardDiskVariant& v)
{
    set_up_drive(m, v);
    start(m, v);
}

void ce_cylinder(Module& m, const HardDiskVariant& v)
{
    set_up_drive(m, v);
    // Filled once, as this sweep lays out nothing itself. It has to precede `start`, which moves
    // the cylinder and would change the pattern chosen.
    fill_crosstalk(m, State(m).cylinder());
    start(m, v);
}

void specified_address(Module& m, const HardDiskVariant& v)
{
    State s(m);
    set_up_drive(m, v);
    const unsigned n = sub_test(m);
    // This read takes cylinder 0, head 0 on every pass and asks nothing.
    if (n == 7 && line_test(m)) {
        s.put_word(var::kTypedCylinder, 0);
        s.put(var::kTypedHead, 0);
    } else if (m.pass() == 0) {
        if (n == 6) ask_test_data(m);
        if (n == 10) ask_data_word(m, true);
        ask_cylinder_and_head(m);
    }
    // The buffer is filled on every pass, though the question is asked only on the first.
    if (n == 6) {
        const std::uint8_t data[] = {s.get(var::kTestData)};
        fill_write_buffer(m, s.word(var::kTransferLength), data);
    }
    if (n == 10) {
        const std::uint8_t data[] = {s.get(var::kDataWord), s.get(var::kDataWord + 1)};
        fill_write_buffer(m, s.word(var::kTransferLength), data);
    }
    start(m, v);
}

void sequential_write(Module& m, const HardDiskVariant& v)
{
    State s(m);
    set_up_drive(m, v);
    if (m.pass() == 0) ask_data_word(m, false);
    // The two bytes alternate in the order typed: 37 B3 puts 37 at offset 0 and B3 at offset 511
    // of each sector.
    const std::uint8_t data[] = {s.get(var::kDataWord), s.get(var::kDataWord + 1)};
    fill_write_buffer(m, s.word(var::kTransferLength), data);
    start(m, v);
}

} // namespace groups::harddisk
