// The running-test edit (Shift+R in TASK SELECT): the running-test list shown and changed in memory, its count
// and its item codes; nothing is written to disk.
#pragma once

namespace framework {
class ModelProgram;
}

namespace factory {

struct FactoryForm;

// The editor's menu until '9'; then back to the caller (TASK SELECT).
void edit_running_test_list(framework::ModelProgram& p, const FactoryForm& form);

} // namespace factory
