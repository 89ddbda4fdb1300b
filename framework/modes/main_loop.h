// The main loop: the start of every run by the run mode in force.
#pragma once

namespace framework {
class ModelProgram;
}

namespace framework::modes {

// Pass count 0 and the diskette system reset; then run mode '2' the line test menu, '3' the log cleared and the
// PCB test, any other the log cleared and TASK SELECT.
[[noreturn]] void run_main_loop(ModelProgram& p);

} // namespace framework::modes
