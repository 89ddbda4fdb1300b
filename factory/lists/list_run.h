// UNIT/PCB ENTRY: every list run (the running test, a line run, the PCB run) enters TEST CONTROL here with the run
// list of the mode in force and the run settings of the header.
#pragma once

namespace framework {
class ModelProgram;
}

namespace factory {

// From the first step: the menu cursors back to their first items.
[[noreturn]] void start_list_run(framework::ModelProgram& p);
// After the first step (the running test keeps the menu cursors where they were).
[[noreturn]] void start_list_run_keeping_cursors(framework::ModelProgram& p);

// What the PCB run changed of the BIOS data (the number of hard disks at 40:75h) back as it was.
void restore_pcb_run_changes(framework::ModelProgram& p);

} // namespace factory
