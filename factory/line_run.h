// What the entries of the test control service ask of a running line test.
#pragma once

namespace framework {
class ModelProgram;
}

namespace factory {

// In a timed line run whose hour limit is reached: ends the run at TASK SELECT. Otherwise returns.
void check_line_run_time_limit(framework::ModelProgram& p);

} // namespace factory
