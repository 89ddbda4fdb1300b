// The test control service on INT 50H. The program's own tests never get control back from its error and normal
// entries: the run goes on at an address the test registered, at the next item, or at the run's end. Foreign
// callers (overlays and child programs, told by their code segment) always do, with the operator's HALT
// OPERATION answer in AL and the Ctrl+Break flag in AH.
#pragma once

#include "machine/core/registers.h"

namespace olderframework {
class OldProgram;
}

namespace olderframework::control {

void map_test_control(OldProgram& p);
void service_entry(OldProgram& p, machine::Registers& r);

} // namespace olderframework::control
