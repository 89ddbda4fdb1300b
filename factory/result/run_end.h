// The end of a line or PCB run: TASK SELECT hands over in the modes '2' and '3'. The display comes back, the setup
// items are put as the run's end wants them, the verdict is shown, then the line test menu comes again (mode '2')
// or the program ends (mode '3').
#pragma once

namespace framework {
class ModelProgram;
}

namespace factory {

struct FactoryForm;

[[noreturn]] void end_list_run(framework::ModelProgram& p, const FactoryForm& form);

} // namespace factory
