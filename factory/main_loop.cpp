/*
 * Clears the pass count, resets the diskette system and then chooses by run mode: '2' and '3' end
 * in a notice and the exit to MS-DOS, while other modes jump to TASK SELECT. The notice is read
 * from the image, so place_texts must have put it there first.
 */
#include "factory/main_loop.h"

#include "framework/errorlog/error_log.h"
#include "framework/image/image_builder.h"
#include "framework/image/sys_parameter.h"
#include "framework/program/model_program.h"
#include "framework/screen/screen_calls.h"
#include "framework/startup/startup.h"

namespace factory {

using framework::ModelProgram;
using framework::Routine;

namespace {

// The line test and the PCB test are not in this build: the program says so and goes back to MS-DOS.
[[noreturn]] void refuse_run_mode(ModelProgram& p)
{
    framework::screen::clear_screen(p);
    framework::screen::show(p, p.text(framework::Text::NotAvailable));
    machine::Registers key;
    // Function 00h of INT 16h waits for a key, which keeps the notice readable until the exit.
    key.ah = 0x00;
    p.interrupt(0x16, key);
    framework::startup::exit_to_dos(p);
}

} // namespace

void place_texts(framework::ImageBuilder& b)
{
    b.place_list(framework::Text::NotAvailable,
                 {
                     {11, 0, "The line test (2) and the PCB test (3) are not available in this version."},
                     {12, 0, "Press any key to return to MS-DOS."},
                 });
}

void run_main_loop(ModelProgram& p)
{
    p.tc().set_word(framework::tc::kPassCount, 0);
    machine::Registers reset;
    reset.ah = 0x00;
    reset.dl = 0x00;
    p.interrupt(0x13, reset);
    // Mode '2' leaves before the error log is cleared, mode '3' only after it.
    if (p.run_mode() == '2') refuse_run_mode(p);
    framework::errorlog::clear_log(p);
    if (p.run_mode() == '3') refuse_run_mode(p);
    p.jump(Routine::TaskSelect);
}

} // namespace factory
