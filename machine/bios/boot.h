// How a powered-on machine gets to a program: the firmware's start, then the program. A processor reset asks
// the firmware where to go on (the shutdown code), and starts afresh otherwise.
#pragma once

#include <functional>

#include "machine/core/runner.h"

namespace machine {

Runner::Boot firmware_boot(std::function<int(Machine&)> program);
Runner::ResetHandler firmware_reset();

} // namespace machine
