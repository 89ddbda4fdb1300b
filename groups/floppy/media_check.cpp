// Sub-test 06, the media check of drive A: the operator inserts a work medium of each recording mode in turn
// and each is written, read back and compared at track 79. What it writes destroys that track: the prompts ask
// for media kept for this check.
#include <algorithm>

#include "framework/image/sys_parameter.h"
#include "framework/image/variables.h"
#include "groups/floppy/disk_request.h"
#include "groups/floppy/media_switch.h"
#include "groups/floppy/subtests.h"
#include "groups/floppy/work_buffers.h"

namespace groups::floppy {

namespace {

namespace sys = framework::sys;

constexpr std::uint8_t kCheckTrack = 79, kFormatTrack = 78;
constexpr std::uint16_t kCheckBytes = 9216, kShortCompare = 4608;
constexpr std::uint8_t kFixedTries = 3;
constexpr std::uint8_t kCheckFill[] = {0x46};
constexpr std::uint8_t kFormat = 0x05, kSizeCode512 = 2;
constexpr std::uint16_t kLineContFloppyFlag = 2;
// The later form's step codes, in the write-data field of its error reports.
constexpr std::uint8_t kCode720 = 0x11, kCodeModeSwitch = 0x12, kCode144 = 0x14, kCodeFormat = 0x15,
                       kCodeFormatted = 0x16;

struct MediaStep {
    Mode mode;
    std::uint8_t sectors;
};
constexpr MediaStep kSteps[] = {{Mode::M144, 18}, {Mode::M120, 15}, {Mode::K720, 9}};
constexpr Point kStepPoints[] = {kMediaStep1, kMediaStep2, kMediaStep3};

struct Outcome {
    std::uint8_t status = 0;
    std::uint8_t written = 0, read = 0; // the first differing bytes of a compare error
};

// The maker's information flag that also offers the 1.20 MB media mode.
bool has_120_mode(Module& m) { return m.program().vars().byte(framework::vars::kInfoFlags) & 1; }

void place(Module& m, std::uint8_t track, Mode mode)
{
    State s(m);
    s.put(var::kDrive, kDriveA);
    s.put(var::kTrack, track);
    s.put(var::kHead, 0);
    s.put(var::kDriveSpt, sectors_of(mode));
    s.put(var::kFormatGap, format_gap_for(3, sectors_of(mode)));
}

struct Transfer {
    std::uint8_t sector, count, tries;
    std::uint16_t compare;
    bool record_bytes;
};

// Write with a reset before every try (a disk change is waited out without counting a try), then one read
// back and the compare.
Outcome write_read_compare(Module& m, const FloppyVariant& v, const Transfer& t)
{
    State s(m);
    set_request(m, kWrite, t.sector, t.count, write_buffer(m));
    s.put(var::kTries, std::max<std::uint8_t>(t.tries, 1));
    s.put(var::kChangeWaits, 0);
    for (;;) {
        execute(m, v, kReset);
        const std::uint8_t status = execute(m, v, kWrite);
        if (status == 0) break;
        if (status == kDiskChanged) {
            s.put(var::kChangeWaits, s.get(var::kChangeWaits) + 1);
            if (s.get(var::kChangeWaits) == kChangeWaitLimit) return {status};
            continue;
        }
        s.put(var::kTries, s.get(var::kTries) - 1);
        if (s.get(var::kTries) == 0) return {status};
    }
    set_request(m, kRead, t.sector, t.count, read_buffer(m));
    if (const std::uint8_t status = execute(m, v, kRead)) return {status};
    if (const auto d = compare_buffers(m, t.compare)) {
        return t.record_bytes ? Outcome{kCompareError, d->written, d->read} : Outcome{kCompareError};
    }
    return {};
}

// One medium of the three-step forms: the prompt, the switch and the transfer.
Outcome run_step(Module& m, const FloppyVariant& v, int step)
{
    const MediaStep& st = kSteps[step - 1];
    ask_for_medium(m, st.mode);
    switch_drive_a(m, st.mode);
    place(m, kCheckTrack, st.mode);
    // From the last sector the transfer goes on over head 1.
    const bool from_last = v.media_check == MediaCheck::FromLastSector;
    const std::uint16_t compare = from_last ? (st.sectors == 18 ? kCheckBytes : kShortCompare)
                                            : static_cast<std::uint16_t>(kSectorBytes * st.sectors);
    const std::uint8_t tries = from_last ? kFixedTries : m.sys().byte(sys::kRetryCount);
    return write_read_compare(m, v, {from_last ? st.sectors : std::uint8_t{1}, st.sectors, tries, compare, !from_last});
}

// The step again while the medium reports a change; a change that never settles is reported as such.
Outcome run_step_settled(Module& m, const FloppyVariant& v, int step)
{
    State s(m);
    s.put(var::kRuns, 0);
    for (;;) {
        const Outcome o = run_step(m, v, step);
        s.put(var::kRuns, s.get(var::kRuns) + 1);
        if (o.status != kDiskChanged || s.get(var::kRuns) == kChangeWaitLimit) return o;
    }
}

[[noreturn]] void fail(Module& m, const Outcome& o) { m.error(o.status, State(m).fields(o.written, o.read)); }

[[noreturn]] void run_three_steps(Module& m, const FloppyVariant& v, int from)
{
    for (int step = from; step <= 3; ++step) {
        if (step == 2 && !has_120_mode(m)) continue;
        m.set_retry(kStepPoints[step - 1]);
        m.set_continue(step == 3 ? kMediaEnd : step == 1 && !has_120_mode(m) ? kMediaStep3 : kStepPoints[step]);
        Outcome o = run_step_settled(m, v, step);
        // The first two media count on their second run, once the change is behind them.
        if (step < 3 && o.status != kDiskChanged) o = run_step(m, v, step);
        if (o.status) fail(m, o);
    }
    m.normal_end();
}

bool skips_prompts(Module& m)
{
    framework::ModelProgram& p = m.program();
    return p.layout().has(framework::HeaderSlot::LineCont) &&
           p.header(framework::HeaderSlot::LineCont).byte(kLineContFloppyFlag) != 0;
}

Transfer whole_track(Module& m, std::uint8_t sectors, bool record_bytes)
{
    return {1, sectors, m.sys().byte(sys::kRetryCount), static_cast<std::uint16_t>(kSectorBytes * sectors),
            record_bytes};
}

[[noreturn]] void fail_with_code(Module& m, std::uint8_t status, std::uint8_t code)
{
    m.error(status, State(m).fields(code));
}

void later_step1(Module& m, const FloppyVariant& v)
{
    m.set_retry(kMediaStep1);
    m.set_continue(kMediaStep2);
    ask_for_medium(m, Mode::M144);
    switch_drive_a(m, Mode::M144);
    place(m, kCheckTrack, Mode::M144);
    const Outcome o = write_read_compare(m, v, whole_track(m, 18, true));
    if (o.status == kCompareError) fail(m, o);
    if (o.status) fail_with_code(m, o.status, kCode144);
}

// A 1.20 MB read and write of the medium: false when either fails, which skips the mode checks.
bool later_step2(Module& m, const FloppyVariant& v)
{
    m.set_retry(kMediaStep2);
    m.set_continue(kMediaStep3);
    switch_drive_a(m, Mode::M120);
    place(m, kCheckTrack, Mode::M120);
    set_request(m, kRead, 1, 15, read_buffer(m));
    if (execute(m, v, kRead)) return false;
    set_request(m, kWrite, 1, 14, write_buffer(m));
    return execute(m, v, kWrite) == 0;
}

// What was written at 1.20 MB must not read at 1.44 MB.
void later_step3(Module& m, const FloppyVariant& v)
{
    m.set_retry(kMediaStep3);
    m.set_continue(kMediaStep4);
    switch_drive_a(m, Mode::M144);
    place(m, kCheckTrack, Mode::M144);
    set_request(m, kRead, 2, 1, read_buffer(m));
    if (execute(m, v, kRead) == 0) fail_with_code(m, kCompareError, kCodeModeSwitch);
}

void later_step4(Module& m, const FloppyVariant& v)
{
    m.set_retry(kMediaStep4);
    m.set_continue(kMediaStep5);
    place(m, kFormatTrack, Mode::M144);
    execute(m, v, kReset);
    if (!skips_prompts(m)) ask_for_medium(m, Mode::M144);
    switch_drive_a(m, Mode::M144);
    // The address fields of the 18 sectors: track, head, sector, size code.
    const auto fields = static_cast<std::uint32_t>((std::uint32_t{work_segment(m)} << 4) + read_buffer(m));
    for (std::uint8_t sector = 1; sector <= 18; ++sector) {
        const std::uint8_t id[] = {kFormatTrack, 0, sector, kSizeCode512};
        m.machine().memory().write_block(fields + 4u * (sector - 1u), id);
    }
    set_request(m, kFormat, 1, 18, read_buffer(m));
    if (const std::uint8_t status = execute(m, v, kFormat)) fail_with_code(m, status, kCodeFormat);
}

void later_step5(Module& m, const FloppyVariant& v)
{
    m.set_retry(kMediaStep5);
    m.set_continue(kMediaStep6);
    place(m, kFormatTrack, Mode::M144);
    const Outcome o = write_read_compare(m, v, whole_track(m, 18, false));
    if (o.status) fail_with_code(m, o.status, kCodeFormatted);
}

void later_step6(Module& m, const FloppyVariant& v)
{
    State s(m);
    m.set_retry(kMediaStep6);
    m.set_continue(kMediaEnd);
    switch_drive_a(m, Mode::M144);
    ask_for_medium(m, Mode::K720);
    switch_drive_a(m, Mode::K720, {.maker_mode_for_720 = true});
    place(m, kCheckTrack, Mode::K720);
    s.put(var::kRuns, 0);
    for (;;) {
        const Outcome o = write_read_compare(m, v, whole_track(m, 9, false));
        s.put(var::kRuns, s.get(var::kRuns) + 1);
        if (o.status == kDiskChanged && s.get(var::kRuns) < kChangeWaitLimit) continue;
        if (o.status) fail_with_code(m, o.status, kCode720);
        return;
    }
}

[[noreturn]] void run_later_form(Module& m, const FloppyVariant& v, int from)
{
    if (from <= 1) later_step1(m, v);
    bool modes_checked = from >= 3 && from <= 5;
    if (from <= 2) modes_checked = later_step2(m, v);
    if (modes_checked) {
        if (from <= 3) later_step3(m, v);
        if (from <= 4) later_step4(m, v);
        if (from <= 5) later_step5(m, v);
    }
    later_step6(m, v);
    m.normal_end();
}

} // namespace

void media_check(Module& m, const FloppyVariant& v)
{
    fill_write_buffer(m, kCheckBytes, kCheckFill);
    run_media_check(m, v, 1);
}

void run_media_check(Module& m, const FloppyVariant& v, int step)
{
    if (v.media_check == MediaCheck::StepCoded) run_later_form(m, v, step);
    if (step > 3) m.normal_end();
    run_three_steps(m, v, step);
}

} // namespace groups::floppy
