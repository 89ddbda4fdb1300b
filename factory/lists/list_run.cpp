#include "factory/lists/list_run.h"

#include <algorithm>

#include "factory/factory_texts.h"
#include "framework/control/test_screen.h"
#include "framework/image/sys_parameter.h"
#include "framework/image/unit_records.h"
#include "framework/program/model_program.h"
#include "framework/screen/screen_calls.h"
#include "framework/subtest/subtest_select.h"
#include "machine/bios/data_area.h"

namespace factory {

namespace {

using framework::HeaderSlot;
namespace sys = framework::sys;
namespace tc = framework::tc;
namespace unit = framework::unit;

constexpr std::uint8_t kListSize = 24;
constexpr std::uint16_t kTwoFloppyDrives = 0x0040; // equipment word bit 6
constexpr std::uint16_t kNoticeTicks = 16;

// Nothing to run: said, and back to TASK SELECT (which in the line-test and PCB modes ends the run). Only the
// menus wait for the operator; a line or PCB run goes on to its verdict.
[[noreturn]] void refuse_list(framework::ModelProgram& p, FactoryText why)
{
    framework::screen::clear_screen(p);
    framework::screen::show(p, factory_text(p, why));
    if (p.run_mode() == '0') {
        machine::Registers key;
        key.ah = 0x00;
        p.interrupt(0x16, key);
    }
    else framework::screen::wait_ticks(p, kNoticeTicks);
    p.jump(framework::Routine::TaskSelect);
}

char floppy_selection(framework::ModelProgram& p)
{
    machine::Registers r;
    p.interrupt(0x11, r);
    return (r.ax & kTwoFloppyDrives) ? '0' : '1';
}

char hard_disk_selection(framework::ModelProgram& p)
{
    if (p.run_mode() == '3') return '1';
    const std::uint8_t count = p.sys().byte(sys::tail_for(p.model().floppy_request_size).hard_disk_count);
    return (count & 1) ? '1' : '0';
}

// In the PCB run the BIOS counts one hard disk; what it counted before comes back when the run ends.
void count_one_hard_disk(framework::ModelProgram& p)
{
    machine::RecordView bda = p.machine().view(machine::bda::kSegment, 0);
    machine::RecordView v = factory_vars(p);
    if (!v.byte(fvars::kHardDisksSaved)) {
        v.set_byte(fvars::kSavedHardDisks, bda.byte(machine::bda::kHardDiskCount));
        v.set_byte(fvars::kHardDisksSaved, 1);
    }
    bda.set_byte(machine::bda::kHardDiskCount, 1);
}

} // namespace

void restore_pcb_run_changes(framework::ModelProgram& p)
{
    machine::RecordView v = factory_vars(p);
    if (!v.byte(fvars::kHardDisksSaved)) return;
    p.machine().view(machine::bda::kSegment, 0).set_byte(machine::bda::kHardDiskCount, v.byte(fvars::kSavedHardDisks));
    v.set_byte(fvars::kHardDisksSaved, 0);
}

void start_list_run(framework::ModelProgram& p)
{
    p.sys().set_byte(sys::kTestSelectCursor, '1');
    p.sys().set_byte(sys::kSubTestCursor, '1');
    start_list_run_keeping_cursors(p);
}

void start_list_run_keeping_cursors(framework::ModelProgram& p)
{
    machine::RecordView s = p.sys();
    s.set_byte(sys::kMenuLevel, sys::kLevelTaskSelect);
    s.set_byte(sys::kRunModeCopy, p.header(HeaderSlot::Type).byte(0));
    s.set_byte(sys::kTestLoop, p.header(HeaderSlot::Loop).byte(0));
    s.set_byte(sys::kErrorStop, p.header(HeaderSlot::Stop).byte(0));

    machine::RecordView counts = p.header(HeaderSlot::ItemCnt);
    // The list has 24 slots, whatever a count says.
    const std::uint8_t count = std::min(counts.byte(0), kListSize);
    if (count == 0) {
        counts.set_byte(0, counts.byte(1));
        refuse_list(p, FactoryText::EmptyList);
    }
    const machine::RecordView list = p.header(HeaderSlot::ItemLst);
    // TEST CONTROL passes over an item without a module; a list of nothing else would repeat without end, never
    // waiting, so no break key could stop it.
    bool runnable = false;
    for (std::uint16_t i = 0; i < count; ++i) runnable |= framework::subtest::item_available(p, list.byte(i));
    if (!runnable) {
        counts.set_byte(0, counts.byte(1));
        refuse_list(p, FactoryText::NothingToRun);
    }
    machine::RecordView t = p.tc();
    t.set_byte(tc::kItemCount, count);
    for (std::uint16_t i = 0; i < count; ++i) t.set_byte(static_cast<std::uint16_t>(tc::kItemList + i), list.byte(i));

    p.header(HeaderSlot::Fdd).set_byte(unit::kFddDriveSelection, static_cast<std::uint8_t>(floppy_selection(p)));
    p.header(HeaderSlot::Hdd).set_byte(unit::kHddDriveSelection, static_cast<std::uint8_t>(hard_disk_selection(p)));
    counts.set_byte(0, counts.byte(1));

    framework::control::show_test_header(p);
    framework::control::restore_zero_fields(p, false);
    if (p.run_mode() == '3') count_one_hard_disk(p);
    p.jump(framework::Routine::TestControl);
}

} // namespace factory
