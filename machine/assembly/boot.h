// How a powered-on machine gets to a program: the firmware's start, the DOS load, the start command. A processor
// reset asks the firmware where to go on (the shutdown code), and boots afresh otherwise; the DOS boot handles its
// resets itself, `firmware_reset` serves the runner of the firmware alone.
#pragma once

#include <functional>
#include <string>

#include "machine/assembly/runner.h"
#include "machine/dos/dos_boot.h"

namespace machine {

class ProgramRegistry;

// The machine's own boot (see dos::DosSession): the firmware's start, DOS, then `start_command` ("A:\HURVEL.EXE 2",
// see dos::start_command); its exit code ends the run. `programs` must outlive the runner.
Runner::Boot firmware_boot(const ProgramRegistry& programs, std::string start_command, dos::DosBootSetup setup = {});
// The firmware's start, then `program` in DOS's place: for tests of the firmware alone.
Runner::Boot firmware_only_boot(std::function<int(Machine&)> program);
Runner::ResetHandler firmware_reset();

} // namespace machine
