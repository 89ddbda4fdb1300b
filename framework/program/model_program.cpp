/*
 * Puts a model program into the emulated machine's memory and runs it. The image supplies the
 * bytes and the layout; native functions are then mapped at the layout's routine addresses, so a
 * jump or interrupt to such an address lands in C++ code. Both ways of starting lay the image
 * first, map the code second and enter through a trampoline at the program entry. They differ in
 * what is mapped there: the real start-up or a test's body.
 */
#include "framework/program/model_program.h"

#include "machine/core/trampoline.h"

#include "framework/breaks/break_keys.h"
#include "framework/comload/com_file_load.h"
#include "framework/control/entries.h"
#include "framework/control/test_control.h"
#include "framework/errorlog/error_log.h"
#include "framework/control/test_control_service.h"
#include "framework/module/frame.h"
#include "framework/subtest/subtest_select.h"
#include "framework/menus/task_select.h"
#include "framework/modes/main_loop.h"
#include "framework/program/program_image.h"
#include "framework/screen/screen_service.h"
#include "framework/startup/interrupt_vectors.h"
#include "framework/startup/startup.h"
#include "machine/core/trampoline.h"
#include "machine/dos/dos_program.h"

namespace framework {

// Takes only CS and DS from the entry registers. The machine and the model are kept by reference
// and must outlive this object. The layout stays empty until lay_image has run, so address(),
// jump() and the named views have no meaning before that.
ModelProgram::ModelProgram(machine::Machine& machine, const ModelData& model, const machine::Registers& entry)
    : machine_(machine), model_(model), segment_(entry.cs), psp_(entry.ds),
      owner_(machine::dos::program_owner(machine, entry))
{
}

// Doesn't return to the caller, so whatever has to happen first must stand before the call.
void ModelProgram::jump(Routine r) const { machine::jump_to(address(r)); }

machine::Registers ModelProgram::regs() const
{
    machine::Registers r;
    r.cs = r.ds = r.es = r.ss = segment_;
    // The stack lies below the header and grows down from it: in the reference image the header
    // starts at 384, so SP starts at 384.
    r.sp = layout_.header;
    return r;
}

void ModelProgram::lay_image()
{
    ProgramImage built = build_program_image(model_);
    // Moves only the layout out; the bytes are a separate member and are still whole for the write
    // below.
    layout_ = std::move(built.layout);
    // What DOS loaded from the file: the image's initial bytes.
    machine_.memory().write_block(static_cast<std::uint32_t>(segment_) << 4, built.bytes);
}

void ModelProgram::map_code()
{
    auto map = [this](Routine r, const char* name, machine::NativeFn fn) {
        // The address is looked up in the layout at this moment, which is why the image must be
        // laid before any code is mapped.
        machine_.code().map(address(r), model_.name + " " + name, std::move(fn), owner_);
    };
    map(Routine::MainLoop, "main loop", [this](machine::Registers&) { modes::run_main_loop(*this); });
    map(Routine::TaskSelect, "TASK SELECT", [this](machine::Registers&) { menus::run_task_select(*this); });
    map(Routine::TestSelect, "TEST SELECT", [this](machine::Registers&) { menus::run_test_select(*this); });
    map(Routine::SubTestSel, "SUB-TEST SEL", [this](machine::Registers&) { subtest::run_subtest_select(*this); });
    // The same function serves both entries; the flag is true for this one and false for the
    // next-item entry.
    map(Routine::TestControl, "TEST CONTROL",
        [this](machine::Registers&) { control::run_test_control(*this, true); });
    map(Routine::TestControlNext, "TEST CONTROL next item",
        [this](machine::Registers&) { control::run_test_control(*this, false); });
    map(Routine::NormalEntry, "normal entry", [this](machine::Registers&) { control::tc_normal_entry(*this); });
    map(Routine::ComFileLoad, "COM FILE LOAD", [this](machine::Registers&) { comload::com_file_load(*this); });
    map(Routine::FddUtilities, "FDD UTILITIES", [this](machine::Registers&) { comload::run_fdd_utilities(*this); });
    map(Routine::LineTestRestart, "line-test restart", [this](machine::Registers&) {
        // The log has to be cleared before the jump, since nothing after the jump is reached.
        errorlog::clear_log(*this);
        jump(Routine::MainLoop);
    });
    map(Routine::TestControlService, "INT 50H ENTRY",
        [this](machine::Registers& r) { control::service_entry(*this, r); });
    map(Routine::ScreenService, "INT 51H", [this](machine::Registers& r) { screen::service_entry(*this, r); });
    map(Routine::CtrlBreakHandler, "Ctrl+Break handler",
        [this](machine::Registers& r) { breaks::ctrl_break_handler(*this, r); });
    map(Routine::SysReqHook, "SysReq hook", [this](machine::Registers& r) { breaks::sysreq_hook(*this, r); });
    map(Routine::CtrlCHandler, "Ctrl+C handler", [this](machine::Registers& r) { breaks::ctrl_c_handler(*this, r); });
    map(Routine::CriticalErrorHandler, "critical-error handler",
        [this](machine::Registers& r) { breaks::critical_error_handler(*this, r); });
    module::map_modules(*this);
}

void ModelProgram::run()
{
    lay_image();
    map_code();
    machine::Registers entry;
    entry.cs = segment_;
    // As DOS starts a program, DS and ES point to the PSP and not to the image; the start-up
    // receives these registers.
    entry.ds = entry.es = psp_;
    entry.ss = segment_;
    entry.sp = layout_.header;
    entry.set_iflag(true);
    machine_.code().map(address(Routine::ProgramEntry), model_.name + " entry",
                        [this](machine::Registers& r) { startup::program_entry(*this, r); }, owner_);
    machine::Trampoline(machine_, owner_, segment_, layout_.header).run(address(Routine::ProgramEntry), entry);
}

} // namespace framework

namespace framework {

// Does by hand the part of the start-up that a body relies on. The vectors and the work segment
// come after lay_image because they depend on its layout.
void ModelProgram::run_body(std::function<void(ModelProgram&)> body)
{
    lay_image();
    map_code();
    machine_.set_vector(0x50, address(Routine::TestControlService));
    machine_.set_vector(0x51, address(Routine::ScreenService));
    machine_.set_vector(0x1B, address(Routine::CtrlBreakHandler));
    startup::set_work_segment(*this);
    machine_.code().map(address(Routine::ProgramEntry), model_.name + " test body",
                        [this, body](machine::Registers&) { body(*this); }, owner_);
    // Unlike in run(), DS and ES are the image segment here, as for code that is already past the
    // start-up.
    machine::Registers entry = regs();
    entry.set_iflag(true);
    machine_.cpu().sti();
    machine::Trampoline(machine_, owner_, segment_, layout_.header).run(address(Routine::ProgramEntry), entry);
}

} // namespace framework
