#include "framework/startup/startup.h"

#include "framework/image/sys_parameter.h"
#include "framework/image/variables.h"
#include "framework/program/model_program.h"
#include "framework/floppy/raw_io.h"
#include "framework/screen/screen_calls.h"
#include "framework/startup/disks.h"
#include "framework/startup/interrupt_vectors.h"
#include "framework/startup/machine_check.h"
#include "framework/startup/mode_parameters.h"
#include "framework/startup/own_directory.h"

namespace framework::startup {

namespace {

// INT 10H AX=7104h: a maker video function the start calls without reading anything back.
void set_maker_video_state(ModelProgram& p)
{
    machine::Registers r = p.regs();
    r.ax = 0x7104;
    p.interrupt(0x10, r);
}

// Main-menu item 1, the menus' cursors on their first items, TEST LOOP and ERROR STOP both YES, level 0.
void set_initial_menu_state(ModelProgram& p)
{
    machine::RecordView sys = p.sys();
    sys.set_byte(sys::kTaskItem, 1);
    sys.set_byte(sys::kTestSelectCursor, '1');
    sys.set_byte(sys::kSubTestCursor, '1');
    sys.set_byte(sys::kTestLoop, 1);
    sys.set_byte(sys::kErrorStop, 1);
    sys.set_byte(sys::kMenuLevel, sys::kLevelTaskSelect);
    machine::RecordView v = p.vars();
    v.set_byte(vars::kFormLoop, 1);
    v.set_byte(vars::kFormStop, 1);
    v.set_byte(vars::kFormCursor, 1);
    v.set_byte(vars::kFddUtilitiesCursor, 1);
}

} // namespace

void program_entry(ModelProgram& p, machine::Registers& entry)
{
    // While DS still addresses the PSP.
    find_own_directory(p, entry.ds);
    p.machine().cpu().sti();
    check_machine_model(p);
    check_not_v86_mode(p);
    setup_mode_parameters(p);
    install_interrupt_vectors(p);
    screen::clear_screen(p);
    floppy::save_diskette_parameters(p);
    count_hard_disks(p);
    set_maker_video_state(p);
    set_initial_menu_state(p);
    p.jump(Routine::MainLoop);
}

} // namespace framework::startup
