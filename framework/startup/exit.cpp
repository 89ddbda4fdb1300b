#include "framework/startup/exit.h"

#include "framework/menus/menu.h"
#include "framework/program/model_program.h"
#include "framework/startup/disks.h"
#include "framework/startup/interrupt_vectors.h"
#include "framework/startup/startup.h"
#include "machine/core/signals.h"
#include "machine/dos/dos_layout.h"

namespace framework::startup {

void print_message(ModelProgram& p, Message m)
{
    machine::Registers r = p.regs();
    r.ah = 0x09;
    r.dx = p.layout().message(m);
    p.interrupt(0x21, r);
}

void set_text_mode(ModelProgram& p)
{
    machine::Registers r = p.regs();
    r.ax = 0x0003;
    p.interrupt(0x10, r);
}

void return_to_dos(ModelProgram& p)
{
    machine::Registers r = p.regs();
    r.cs = r.ds = r.es = p.psp();
    p.machine().call({p.psp(), machine::dos::psp::kInt20}, r, p.model().name + " exit");
    throw machine::MachineFault(p.model().name + ": INT 20H of the PSP came back");
}

void early_exit(ModelProgram& p)
{
    if (p.variants().diskette_reset_at_exit) reset_diskettes(p);
    return_to_dos(p);
}

void exit_to_dos(ModelProgram& p)
{
    menus::show_cursor(p);
    restore_interrupt_vectors(p);
    initialise_first_hard_disk(p);
    // The re-initialisation sets 40:76h from the table; the byte goes back as the start found it.
    restore_fixed_disk_control(p);
    set_text_mode(p);
    if (p.variants().diskette_reset_at_exit) reset_diskettes(p);
    if (p.variants().floppy_mode_saved) restore_floppy_mode(p);
    return_to_dos(p);
}

} // namespace framework::startup
