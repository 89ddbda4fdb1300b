/*
 * Wraps each entry that must not return around a private hook, so that a hook which does return
 * ends in a fault instead of running on into the caller. It also supplies the fallback modes,
 * which refuse run modes '2' and '3' and lead the running test back to TASK SELECT. The refusal
 * shows a text looked up in the image, so place_texts must have laid it there first.
 */
#include "framework/modes/factory_modes.h"

#include "framework/image/image_builder.h"
#include "framework/model/model_data.h"
#include "framework/program/model_program.h"
#include "framework/screen/screen_calls.h"
#include "framework/startup/startup.h"
#include "machine/core/signals.h"

namespace framework {

namespace {

[[noreturn]] void refuse_run_mode(ModelProgram& p)
{
    screen::clear_screen(p);
    screen::show(p, p.text(Text::NotAvailable));
    // INT 16H with AH=00h waits for a key, which keeps the notice on the screen until the user has
    // answered it.
    machine::Registers key;
    key.ah = 0x00;
    p.interrupt(0x16, key);
    startup::exit_to_dos(p);
}

[[noreturn]] void came_back(ModelProgram& p, const char* entry)
{
    // The throw is what keeps the wrappers' [[noreturn]] promise, since running off the end of
    // such a function is undefined.
    throw machine::MachineFault(p.model().name + ": the factory modes' " + entry + " came back");
}

} // namespace

void FactoryModes::run_line_test_menu(ModelProgram& p) const
{
    line_test_menu(p);
    came_back(p, "line test menu");
}

void FactoryModes::start_pcb_test(ModelProgram& p) const
{
    pcb_test(p);
    came_back(p, "PCB test");
}

void FactoryModes::end_list_run(ModelProgram& p) const
{
    list_run_end(p);
    came_back(p, "end of a list run");
}

void FactoryModes::start_running_test(ModelProgram& p) const
{
    running_test(p);
    came_back(p, "running test");
}

void NoFactoryModes::place_texts(ImageBuilder& b) const
{
    b.place_list(Text::NotAvailable,
                 {
                     {11, 0, "The line test (2) and the PCB test (3) are not available in this version."},
                     {12, 0, "Press any key to return to MS-DOS."},
                 });
}

void NoFactoryModes::line_test_menu(ModelProgram& p) const { refuse_run_mode(p); }
void NoFactoryModes::pcb_test(ModelProgram& p) const { refuse_run_mode(p); }
// No run was started, so none ends: the main loop refuses the mode again.
void NoFactoryModes::list_run_end(ModelProgram& p) const { p.jump(Routine::MainLoop); }
void NoFactoryModes::running_test(ModelProgram& p) const { p.jump(Routine::TaskSelect); }
void NoFactoryModes::edit_running_test_list(ModelProgram&) const {}
void NoFactoryModes::check_line_run_time_limit(ModelProgram&) const {}

std::uint8_t NoFactoryModes::run_system_configuration_test(ModelProgram&) const { return 0; }

const FactoryModes& no_factory_modes()
{
    // One instance serves every program; being static, it outlives any reference handed out.
    static const NoFactoryModes modes;
    return modes;
}

const FactoryModes& factory_modes_of(const ModelData& model)
{
    // The model only points to its modes and does not own them, so they must outlive its use.
    return model.factory_modes ? *model.factory_modes : no_factory_modes();
}

} // namespace framework
