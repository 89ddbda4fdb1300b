/*
 * Leaves the auxiliary program either by a jump to where its caller goes on or by reporting the
 * running item as failed. The failure path fills the report block first and raises the interrupt
 * last, because the error entry takes the status, the retry flag and both resume addresses from
 * that block. Neither path returns.
 */
#include "framework/comload/way_back.h"

#include "framework/comload/comload_texts.h"
#include "framework/control/entries.h"
#include "framework/control/test_control_service.h"
#include "framework/image/sys_parameter.h"
#include "framework/program/model_program.h"
#include "machine/core/signals.h"

namespace framework::comload {

namespace {

// Where the item list's current item starts: its ITEM JUMP TABLE target (0 for a code outside the table).
std::uint16_t item_start(ModelProgram& p)
{
    const machine::RecordView tc = p.tc();
    const std::uint8_t item = tc.byte(static_cast<std::uint16_t>(tc::kItemList + tc.byte(tc::kCurrentIndex)));
    if (item == 0 || item >= p.layout().item_jump_entries) return 0;
    // Entries are words, so item 0x51 is read at table + 0xA2.
    return p.image(static_cast<std::uint16_t>(p.layout().item_jump_table + 2 * item)).word(0);
}

} // namespace

void go_back(ModelProgram& p, AuxiliaryWayBack to)
{
    // The cases need no break because their calls leave for good; the last two drop to the abort
    // below.
    switch (to) {
    case AuxiliaryWayBack::NormalEntry: control::tc_normal_entry(p);
    case AuxiliaryWayBack::LineTestGoesOn: p.jump(Routine::LineTestRestart);
    case AuxiliaryWayBack::TaskSelect: p.jump(Routine::TaskSelect);
    case AuxiliaryWayBack::FddUtilities: p.jump(Routine::FddUtilities);
    case AuxiliaryWayBack::AbortToMenu:
    case AuxiliaryWayBack::DriverCaller: break;
    }
    control::tc_abort_to_menu(p);
}

void end_item_as_error(ModelProgram& p)
{
    const ComloadTexts t = comload_texts(p);
    // CONTINUE resumes at a code address, so the normal entry is mapped behind one before the
    // interrupt is raised.
    p.machine().code().map({p.segment(), t.failed_item_end}, p.model().name + " COM FILE LOAD failed item",
                           [&p](machine::Registers&) { control::tc_normal_entry(p); }, p.owner());
    const std::uint16_t retry = item_start(p);
    machine::RecordView sys = p.sys();
    sys.set_byte(sys::kErrorStatus, p.model().auxiliary_failure_status);
    // A retry flag left nonzero would make the error entry skip the count and the display.
    for (const std::uint16_t field : {sys::kTestUnit, sys::kAddressHigh, sys::kWriteData, sys::kReadData,
                                      sys::kRetryFlag}) {
        sys.set_byte(field, 0);
    }
    sys.set_word(sys::kAddressWord, 0);
    sys.set_word(sys::kContinueAddress, t.failed_item_end);
    // The error entry throws on a resume address of 0, so an item without a start retries at the
    // item end.
    sys.set_word(sys::kRetryAddress, retry != 0 ? retry : t.failed_item_end);
    sys.set_byte(sys::kCodeSegmentByte, static_cast<std::uint8_t>(p.segment() >> 8));
    machine::Registers r = p.regs();
    r.ah = 0x00;
    p.interrupt(control::kVector, r);
    throw machine::MachineFault(p.model().name + ": the error entry came back to COM FILE LOAD");
}

} // namespace framework::comload
