// The entries of the test control service that never return: the error entry with HALT OPERATION, and the
// normal entry; and the status display, which does.
#pragma once

namespace framework {
class ModelProgram;
}

namespace framework::control {

[[noreturn]] void tc_error_entry(ModelProgram& p);
[[noreturn]] void tc_normal_entry(ModelProgram& p);
void tc_show_status(ModelProgram& p);

} // namespace framework::control
