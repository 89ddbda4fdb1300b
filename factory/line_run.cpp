#include "factory/line_run.h"

namespace factory {

// The line test and its timed runs are not in this build: no run has a time limit.
void check_line_run_time_limit(framework::ModelProgram&) {}

} // namespace factory
