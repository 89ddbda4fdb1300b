/*
 * Dispatches a running sub-test's calls by AH, either returning to it or leaving it for a menu.
 * Both menu exits put back what the sub-test changed before they jump, because control does not
 * come back after the jump.
 */
#include "framework/control/test_control_service.h"

#include "framework/control/entries.h"
#include "framework/image/sys_parameter.h"
#include "framework/module/restore.h"
#include "framework/program/model_program.h"

namespace framework::control {

void service_entry(ModelProgram& p, machine::Registers& r)
{
    switch (r.ah) {
    case 0x00: tc_error_entry(p);
    case 0x01: tc_normal_entry(p);
    case 0x02: tc_show_status(p); return;
    case 0x03:
        r.es = p.segment();
        r.si = p.layout().sys_parameter;
        return;
    // Declared noreturn, like the function behind 05h, so neither case needs a return.
    case 0x04: tc_abort_to_menu(p);
    case 0x05: tc_return_to_test_menu(p);
    default: return;
    }
}

void tc_abort_to_menu(ModelProgram& p)
{
    module::restore_changes(p);
    // Outside run mode '0' the menu level is not consulted.
    if (p.run_mode() != '0') p.jump(Routine::TaskSelect);
    switch (p.sys().byte(sys::kMenuLevel)) {
    case sys::kLevelTaskSelect: p.jump(Routine::TaskSelect);
    case sys::kLevelTestSelect: p.jump(Routine::TestSelect);
    case sys::kLevelSubTestSel: p.jump(Routine::SubTestSel);
    default: p.jump(Routine::FddUtilities);
    }
}

void tc_return_to_test_menu(ModelProgram& p)
{
    module::restore_changes(p);
    p.jump(Routine::TestSelect);
}

} // namespace framework::control
