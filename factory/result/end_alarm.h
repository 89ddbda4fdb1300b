// The end alarm of a line run: beeps every 16 ticks (over a white screen in most forms) until the operator
// presses F1; other keys are swallowed.
#pragma once

namespace framework {
class ModelProgram;
}

namespace factory {

struct FactoryForm;

// Only in the line-test mode and with the header's "(PC-se)" byte non-zero.
void sound_line_end_alarm(framework::ModelProgram& p, const FactoryForm& form);

} // namespace factory
