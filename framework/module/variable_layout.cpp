#include "framework/module/variable_layout.h"

#include <algorithm>
#include <vector>

#include "machine/core/signals.h"

namespace framework::module {

namespace {

std::string place(const ModuleVariable& v)
{
    return "\"" + v.name + "\" (+" + std::to_string(v.offset) + ", " + std::to_string(v.size) +
           (v.size == 1 ? " byte)" : " bytes)");
}

[[noreturn]] void fail(const std::string& module, const std::string& what)
{
    throw machine::MachineFault(module + ": " + what);
}

} // namespace

void check_variable_layout(const ModuleDefinition& definition, const std::string& module)
{
    const std::string space = std::to_string(definition.variable_bytes) + " bytes of variables";
    if (definition.unit_bytes > definition.variable_bytes) {
        fail(module, "the UnitRecord copy (" + std::to_string(definition.unit_bytes) + " bytes) runs past its " +
                         space);
    }
    std::vector<const ModuleVariable*> by_offset;
    for (const ModuleVariable& v : definition.variables) {
        if (v.size == 0) fail(module, "the module variable " + place(v) + " has no size");
        if (v.offset + v.size > definition.variable_bytes) {
            fail(module, "the module variable " + place(v) + " runs past its " + space);
        }
        by_offset.push_back(&v);
    }
    std::stable_sort(by_offset.begin(), by_offset.end(),
                     [](const ModuleVariable* a, const ModuleVariable* b) { return a->offset < b->offset; });
    for (std::size_t i = 1; i < by_offset.size(); ++i) {
        const ModuleVariable& before = *by_offset[i - 1];
        const ModuleVariable& after = *by_offset[i];
        if (before.offset + before.size > after.offset) {
            fail(module, "the module variables " + place(before) + " and " + place(after) + " overlap");
        }
    }
}

} // namespace framework::module
