/*
 * Works as a chain of handovers that do not return: run mode '2' leaves before the log is cleared,
 * so only mode '3' and the menu start get a log cleared here.
 */
#include "framework/modes/main_loop.h"

#include "framework/errorlog/error_log.h"
#include "framework/image/sys_parameter.h"
#include "framework/modes/factory_modes.h"
#include "framework/program/model_program.h"

namespace framework::modes {

void run_main_loop(ModelProgram& p)
{
    p.tc().set_word(tc::kPassCount, 0);
    machine::Registers reset;
    reset.ah = 0x00;
    reset.dl = 0x00;
    p.interrupt(0x13, reset);
    if (p.run_mode() == '2') p.factory_modes().run_line_test_menu(p);
    errorlog::clear_log(p);
    if (p.run_mode() == '3') p.factory_modes().start_pcb_test(p);
    p.jump(Routine::TaskSelect);
}

} // namespace framework::modes
