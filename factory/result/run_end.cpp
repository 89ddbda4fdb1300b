/*
 * Settles the run's end by run mode. Setup items are put right before the verdict page, since that
 * page may restart the machine instead of returning.
 */
#include "factory/result/run_end.h"

#include "factory/factory_form.h"
#include "factory/line_state.h"
#include "factory/lists/list_run.h"
#include "factory/result/result_display.h"
#include "factory/setup_items.h"
#include "framework/program/model_program.h"
#include "framework/startup/startup.h"

namespace factory {

void end_list_run(framework::ModelProgram& p, const FactoryForm& form)
{
    set_display_off(p, false);
    // This copy serves the steps before the verdict page; the mode is read afresh afterwards,
    // because the viewer can change it.
    const char mode = p.run_mode();
    if (mode == '3') restore_pcb_run_changes(p);
    if (mode == '2' && (stored_function(p) == kLongRun || form.long_run_sequence_after_every_run))
        restore_setup_after_long_run(p.machine());
    if (mode == '3' && board_on_command_line(p) == 0) set_setup_after_pcb_run(p.machine());
    show_line_test_result(p, form);
    // The viewer's 'C' leaves the factory modes: the main loop then shows TASK SELECT.
    if (p.run_mode() == '3') framework::startup::exit_to_dos(p);
    p.jump(framework::Routine::MainLoop);
}

} // namespace factory
