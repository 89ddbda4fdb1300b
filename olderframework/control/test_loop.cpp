/*
 * Drives a test run as a chain of jumps between three mapped routines: start of a pass, next item
 * and end of the run. run_test_loop supplies the frame those jumps land in and leaves it when a
 * call returns normally, as the LoopEnd routine does. The run list, item count and pass limit must
 * be in place before it starts; load_header_into_run copies them from the header. run_list then
 * turns on list mode, preloads the overlays and wraps the run in a saved screen.
 */
#include "olderframework/control/test_loop.h"

#include <optional>

#include "machine/core/signals.h"
#include "machine/core/trampoline.h"
#include "olderframework/image/test_record.h"
#include "olderframework/loader/loader.h"
#include "olderframework/media/media_detection.h"
#include "olderframework/params/test_parameters.h"
#include "olderframework/program/old_program.h"
#include "olderframework/screen/bios_calls.h"
#include "olderframework/screen/screen_calls.h"

namespace olderframework::control {

namespace {

void return_point(OldProgram& p)
{
    p.vars().set_byte(vars::kBreakLock, 0);
    p.vars().set_byte(vars::kTestRunning, 0);
}

[[noreturn]] void end_run(OldProgram& p)
{
    p.vars().set_byte(vars::kRunEnded, 1);
    p.jump(code::Routine::LoopEnd);
}

// An overlay's item went on: the next item, a new pass, or the end of the run.
[[noreturn]] void after_overlay(OldProgram& p)
{
    machine::RecordView v = p.vars();
    // Without list mode the run stops after this overlay, whatever the list holds.
    if (!v.byte(vars::kListMode)) p.jump(code::Routine::LoopEnd);
    // The index is not advanced here: by now it must already name the next item. With a count of
    // 3, index 2 runs the last item and index 3 falls through to the pass checks.
    if (v.byte(vars::kItemIndex) < v.byte(vars::kItemCount)) p.jump(code::Routine::LoopItem);
    machine::RecordView rec = p.record();
    // A loop flag of '2' allows one pass only. Otherwise a limit of 3 ends the run at a pass count
    // of 3, and kEndless switches the comparison off.
    if (rec.byte(record::kTestLoop) == '2' ||
        (rec.word(record::kPassLimit) != record::kEndless && rec.word(record::kPassCount) >= rec.word(record::kPassLimit)))
        p.jump(code::Routine::LoopEnd);
    p.jump(code::Routine::LoopStart);
}

bool floppy_warning(OldProgram& p)
{
    screen::open_window(p, 10, 6, 17, 72, 0x4F);
    screen::show(p, 12, 9, 0x4F, " [ Warning : The contents of the disk(s) will be destroyed ] ");
    screen::show(p, 14, 9, 0x4F, "          Mount the work disk(s) on the drive(s),");
    screen::show(p, 15, 9, 0x4F, "         then press [ENTER] key.");
    const std::optional<std::string> answer = screen::input(p, 0, screen::kHiddenCursor);
    screen::close_window(p);
    return answer.has_value();
}

[[noreturn]] void run_item(OldProgram& p)
{
    machine::RecordView v = p.vars();
    // The high four bits are the group and the low four the sub-test: 0x53 is group 5, sub-test 3.
    const std::uint8_t item = v.byte(vars::kRunList + v.byte(vars::kItemIndex));
    const int group = item >> 4;
    p.record().set_byte(record::kGroup, static_cast<std::uint8_t>(group));
    p.record().set_byte(record::kSubTest, static_cast<std::uint8_t>(item & 0x0F));
    // A refusal ends the whole run, not just this item. Detection comes after the prompt because
    // the disks are mounted in answer to it.
    if (p.mode() == '1' && group == 5) {
        if (!floppy_warning(p)) end_run(p);
        media::detect_floppy_media(p, false);
    }
    if (const std::optional<std::string> overlay = loader::overlay_of(group)) {
        const std::optional<std::uint8_t> code = loader::run_group_overlay(p, *overlay);
        // A missing code, or one other than 0 and 2, ends the run. Code 2 ends it in mode '1'
        // only.
        if (!code || (*code != 0 && *code != 2) || (*code == 2 && p.mode() == '1')) end_run(p);
        after_overlay(p);
    }
    v.set_byte(vars::kBreakLock, 0);
    v.set_byte(vars::kTestRunning, 1);
    // Entries are 16-bit offsets, so group 3 is read from byte 6.
    const std::uint16_t handler = p.code(code::kGroupHandlers).word(2u * static_cast<std::uint32_t>(group));
    machine::jump_to({p.code_segment(), handler});
}

[[noreturn]] void from_start(OldProgram& p)
{
    screen::clear_screen(p);
    p.vars().set_byte(vars::kItemIndex, 0);
    if (p.mode() == '1') screen::show(p, 0, 0, 0x07, std::string(80, ' '));
    run_item(p);
}

} // namespace

void map_test_loop(OldProgram& p)
{
    p.map(code::Routine::LoopStart, "test loop", [&p](machine::Registers&) {
        return_point(p);
        from_start(p);
    });
    p.map(code::Routine::LoopItem, "test loop next item", [&p](machine::Registers&) {
        return_point(p);
        run_item(p);
    });
    // Returning from this handler is what lets the call in run_test_loop finish.
    p.map(code::Routine::LoopEnd, "end of the run", [&p](machine::Registers&) {
        return_point(p);
        screen::clear_screen(p);
    });
    machine::RecordView table = p.code(code::kGroupHandlers);
    // Each of the 16 possible groups starts out at LoopEnd, so one without a handler ends the run.
    // Handlers must be entered after this, or they are overwritten.
    for (std::uint32_t g = 0; g < 16; ++g) table.set_word(2 * g, static_cast<std::uint16_t>(code::Routine::LoopEnd));
}

void run_test_loop(OldProgram& p)
{
    p.vars().set_byte(vars::kRunEnded, 0);
    machine::CodeAddress next = p.address(code::Routine::LoopStart);
    machine::Registers r = p.regs();
    // The loop's own frame: every jump into the program's code but the dispatch lands here, with the test's
    // stack; the end of the run returns.
    for (;;) {
        try {
            p.machine().call(next, r, "the test loop");
            return;
        } catch (const machine::Jump& j) {
            const machine::NativeCode::Entry* target = p.machine().code().find(j.target);
            // Targets with no native entry, with another owner, or at Dispatch are not this
            // loop's, so the jump travels on to an outer frame.
            if (!target || target->owner != p.owner() || j.target == p.address(code::Routine::Dispatch)) throw;
            next = j.target;
            r = p.regs();
            // The stack restarts at its top on each landing, so frames abandoned by jumps do not
            // pile up during a long run.
            r.sp = OldProgram::kTestStackTop;
        }
    }
}

void load_header_into_run(OldProgram& p, bool running_test)
{
    machine::RecordView h = p.data();
    machine::RecordView rec = p.record();
    machine::RecordView v = p.vars();
    rec.set_byte(record::kType, h.byte(header::kType));
    rec.set_byte(record::kTestLoop, h.byte(header::kLoop));
    rec.set_byte(record::kErrorStop, h.byte(header::kStop));
    rec.set_word(record::kPassLimit, h.word(header::kLoopCount));
    // Clamped so that a large count in the header cannot write past the run list.
    const std::uint8_t count = std::min<std::uint8_t>(h.byte(header::kItemCount), vars::kRunListItems);
    v.set_byte(vars::kItemCount, count);
    for (std::uint8_t i = 0; i < count; ++i) v.set_byte(vars::kRunList + i, h.byte(header::kItemList + i));
    // BIOS equipment word at 40:10: bit 0 says floppy drives exist, bits 6-7 hold their number
    // less one, so 1 there means two drives.
    const std::uint16_t equipment = p.machine().view(0x40, 0x10).word(0);
    const bool two_floppies = (equipment & 1) && ((equipment >> 6) & 3) == 1;
    p.unit(Unit::Fdd).set_byte(fdd::kDrive, two_floppies ? '0' : '1');
    if (!(running_test && p.mode() == '0')) {
        const std::uint8_t disks = v.byte(vars::kHardDisks);
        p.unit(Unit::Hdd).set_byte(hdd::kDrive, p.mode() == '3' ? '1' : (disks & 1) ? '1' : '0');
    }
    // 40:75 is the BIOS count of hard disks.
    if (p.mode() == '3') p.machine().write8(0x40, 0x75, 1);
}

namespace {

// A list run from the DIAGNOSTICS MENU, once its window said to go: list mode, the overlays read first.
void run_list(OldProgram& p)
{
    p.vars().set_byte(vars::kListMode, 1);
    p.vars().set_word(vars::kErrorCount, 0);
    // This return comes before save_screen, so there is nothing to restore.
    if (!loader::preload_run_overlays(p)) return;
    screen::save_screen(p);
    run_test_loop(p);
    screen::restore_screen(p);
}

} // namespace

void run_running_test(OldProgram& p)
{
    load_header_into_run(p, true);
    if (params::ask_running_test_options(p)) run_list(p);
}

void run_user_test(OldProgram& p)
{
    load_header_into_run(p, false);
    if (params::ask_user_mode_options(p)) run_list(p);
}

} // namespace olderframework::control
