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
// The status display's conversion alone: SYS_PARAMATER's report into the test code and the `StatusBlock`
// texts, nothing drawn and no break poll. The disk modules' error stub makes it, so the error entry shows and
// logs the failing request, not the last good one.
void refresh_status_fields(ModelProgram& p);

} // namespace framework::control
