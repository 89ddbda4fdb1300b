// The result page of a line or PCB run: the big OK or NG verdict, the line signal on the printer port for a
// pass, the part-number line, then the run's error log in LOG UTILITIES.
#pragma once

namespace framework {
class ModelProgram;
}

namespace factory {

struct FactoryForm;

// Returns when the operator leaves LOG UTILITIES. A program that restarts before the verdict of its long run
// restarts the machine instead (it does not return then).
void show_line_test_result(framework::ModelProgram& p, const FactoryForm& form);

} // namespace factory
