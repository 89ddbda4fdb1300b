// How COM FILE LOAD leaves once the auxiliary program has ended: by a jump to where its caller goes on, or, for a
// program that did not start under a caller that would count it as passed, through the error entry.
#pragma once

#include "framework/model/variants.h"

namespace framework {
class ModelProgram;
}

namespace framework::comload {

// Every way back but DriverCaller, which only a driver starter takes (the others treat it as the abort).
[[noreturn]] void go_back(ModelProgram& p, AuxiliaryWayBack to);

// The running item ends as an error with the model's failure status: counted, logged and shown like any other,
// with CONTINUE at the normal entry and RETRY at the item's own start.
[[noreturn]] void end_item_as_error(ModelProgram& p);

} // namespace framework::comload
