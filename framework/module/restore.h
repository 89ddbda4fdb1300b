// The changes a running sub-test registered, put back on every way out of it.
#pragma once

#include <functional>

namespace framework {
class ModelProgram;
}

namespace framework::module {

void register_change(ModelProgram& p, std::function<void()> put_back);
// Puts back every registered change, the last first, and forgets them.
void restore_changes(ModelProgram& p);

} // namespace framework::module
