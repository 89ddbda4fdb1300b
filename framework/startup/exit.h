// The ways back to MS-DOS: the failure exits of the start-up and the program's own exit (`exit_to_dos`,
// startup.h).
#pragma once

#include "framework/image/layout.h"

namespace framework {
class ModelProgram;
}

namespace framework::startup {

// INT 21H AH=09h with one of the start-up's '$' messages.
void print_message(ModelProgram& p, Message m);
// INT 10H AX=0003h.
void set_text_mode(ModelProgram& p);
// Back to MS-DOS through offset 0 of the program segment prefix (its INT 20H).
[[noreturn]] void return_to_dos(ModelProgram& p);
// After a refused machine: the diskette reset (by variant), then back to MS-DOS. The floppy mode was not read
// yet and is left alone.
[[noreturn]] void early_exit(ModelProgram& p);

} // namespace framework::startup
