// The TEST PARAMETER windows: for a manually chosen sub-test, before a RUNNING TEST list run, and before the
// user-mode run, whose answers append the tests to run. The answers stay in the TestRecord and the header.
#pragma once

namespace olderframework {
class OldProgram;
}

namespace olderframework::params {

// True to start the test, false for Esc.
bool ask_test_parameters(OldProgram& p);
bool ask_running_test_options(OldProgram& p);
bool ask_user_mode_options(OldProgram& p);

} // namespace olderframework::params
