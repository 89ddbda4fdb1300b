// The running test (main-menu item 6): the running-test list with the wrap items the operator keeps, the
// work-disk warning, then the list run, which repeats until it is stopped.
#pragma once

namespace framework {
class ModelProgram;
}

namespace factory {

struct FactoryForm;

[[noreturn]] void start_running_test(framework::ModelProgram& p, const FactoryForm& form);

} // namespace factory
