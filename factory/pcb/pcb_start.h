// The PCB mode (run mode '3'): the operator confirms the machine type shown in big letters, then the PCB list
// (or the board list of the command line) runs one pass.
#pragma once

namespace framework {
class ModelProgram;
}

namespace factory {

struct FactoryForm;

[[noreturn]] void start_pcb_test(framework::ModelProgram& p, const FactoryForm& form);

} // namespace factory
