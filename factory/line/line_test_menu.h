// The line-test mode (run mode '2'): the run stored on the diagnostics floppy resumes without a key; otherwise
// the line test menu offers its function-key runs.
#pragma once

namespace framework {
class ModelProgram;
}

namespace factory {

struct FactoryForm;

[[noreturn]] void run_line_test_menu(framework::ModelProgram& p, const FactoryForm& form);

} // namespace factory
