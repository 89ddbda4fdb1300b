// The break keys and MS-DOS's exits. The key handlers only set flags; the poll points notice them and abort to
// the current menu level. MS-DOS's Ctrl+C, terminate and critical-error exits lead back into the menus.
#pragma once

#include "machine/core/registers.h"

namespace framework {
class ModelProgram;
class ImageBuilder;
struct ModelData;
}

namespace framework::breaks {

// INT 1BH: the Ctrl+Break flag := 1.
void ctrl_break_handler(ModelProgram& p, machine::Registers& r);
// INT 15H: AX=8500h sets the SysReq flag; every call goes on to the saved INT 15H vector unchanged.
void sysreq_hook(ModelProgram& p, machine::Registers& r);
// The poll: either flag set clears both, selects CMOS register 0Fh and aborts to the menu level.
void check_break_request(ModelProgram& p);
// Whether the flags the program polls say stop (both, or Ctrl+Break alone by variant).
bool break_requested(ModelProgram& p);
void clear_break_flags(ModelProgram& p);
// INT 22H and 23H: back to SUB-TEST SEL during a manual test, else TASK SELECT.
[[noreturn]] void ctrl_c_handler(ModelProgram& p, machine::Registers& r);
// INT 24H: the reinsert notice, a wait for Enter, then back into the menus.
[[noreturn]] void critical_error_handler(ModelProgram& p, machine::Registers& r);

// The critical-error notice in the image.
void place_texts(ImageBuilder& b, const ModelData& model);

} // namespace framework::breaks
