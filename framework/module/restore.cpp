#include "framework/module/restore.h"

#include "framework/program/model_program.h"

namespace framework::module {

void register_change(ModelProgram& p, std::function<void()> put_back) { p.changes().push_back(std::move(put_back)); }

void restore_changes(ModelProgram& p)
{
    auto& changes = p.changes();
    while (!changes.empty()) {
        auto put_back = std::move(changes.back());
        changes.pop_back();
        put_back();
    }
}

} // namespace framework::module
