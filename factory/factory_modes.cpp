/*
 * Forwards the framework's calls to the free functions that do the work, handing over the running
 * program or image builder and, where the behaviour differs by form, the stored `form_`. The
 * object keeps no state of a run.
 */
#include "factory/factory_modes.h"

#include "factory/factory_texts.h"
#include "factory/line/line_clock.h"
#include "factory/line/line_test_menu.h"
#include "factory/lists/running_test_start.h"
#include "factory/lists/running_test_edit.h"
#include "factory/pcb/pcb_start.h"
#include "factory/result/run_end.h"
#include "factory/sysconfig/configuration_run.h"

namespace factory {

void Modes::place_texts(framework::ImageBuilder& b) const { place_factory_texts(b, form_); }

// The `factory::` is needed: inside the class the plain name finds this member, which takes one
// argument, and hides the free function.
void Modes::edit_running_test_list(framework::ModelProgram& p) const { factory::edit_running_test_list(p, form_); }

// Takes no form, so this check cannot differ through `form_`.
void Modes::check_line_run_time_limit(framework::ModelProgram& p) const { factory::check_line_run_time_limit(p); }

std::uint8_t Modes::run_system_configuration_test(framework::ModelProgram& p) const
{
    return factory::run_system_configuration_test(p, form_);
}

void Modes::line_test_menu(framework::ModelProgram& p) const { factory::run_line_test_menu(p, form_); }

void Modes::pcb_test(framework::ModelProgram& p) const { factory::start_pcb_test(p, form_); }

void Modes::list_run_end(framework::ModelProgram& p) const { factory::end_list_run(p, form_); }

void Modes::running_test(framework::ModelProgram& p) const { factory::start_running_test(p, form_); }

} // namespace factory
