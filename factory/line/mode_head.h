// What a program does first whenever its main loop enters the line-test or the PCB mode, by its form: a fixed
// base of the second serial port, interrupts switched off at the maker's controller first, the setup item that
// marks the line-test mode.
#pragma once

namespace framework {
class ModelProgram;
}

namespace factory {

struct FactoryForm;

void enter_factory_mode(framework::ModelProgram& p, const FactoryForm& form);

} // namespace factory
