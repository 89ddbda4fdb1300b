#include "framework/startup/startup.h"

#include "framework/breaks/break_keys.h"
#include "framework/control/test_control_service.h"
#include "framework/image/image_builder.h"
#include "framework/image/sys_parameter.h"
#include "framework/image/variables.h"
#include "framework/model/model_data.h"
#include "framework/program/model_program.h"
#include "framework/screen/screen_service.h"
#include "machine/dos/dos_program.h"

namespace framework::startup {

void place_texts(ImageBuilder&, const ModelData&) {}

void program_entry(ModelProgram& p, machine::Registers&)
{
    machine::Machine& m = p.machine();
    m.cpu().sti();
    m.set_vector(0x50, p.address(Routine::TestControlService));
    m.set_vector(0x51, p.address(Routine::ScreenService));
    m.set_vector(0x1B, p.address(Routine::CtrlBreakHandler));
    machine::Registers mode;
    mode.ax = 0x0003;
    m.interrupt(0x10, mode);
    p.jump(Routine::MainLoop);
}

void exit_to_dos(ModelProgram& p)
{
    machine::Registers mode;
    mode.ax = 0x0003;
    p.machine().interrupt(0x10, mode);
    machine::dos::end_program(p.machine(), 0);
}

} // namespace framework::startup
