// The clock of the timed line runs: the real-time clock runs from the run's elapsed time, and the run ends once
// it shows the function's hour and one pass is complete.
#pragma once

namespace framework {
class ModelProgram;
}

namespace factory {

// When a line run starts or resumes: for functions 3 and 4 the hour in force is the function's, and the
// real-time clock is set to the elapsed time stored (00:00 for a fresh run).
void start_line_run_clock(framework::ModelProgram& p);
// After every item and every progress report: in a timed line run the clock's hh:mm is stored as the elapsed
// time; at the hour in force, with a pass complete, the run ends at TASK SELECT. Otherwise it returns.
void check_line_run_time_limit(framework::ModelProgram& p);

} // namespace factory
