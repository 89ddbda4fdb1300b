#include "machine/dos/program_registry.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace machine {

namespace {

bool same_name(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
           });
}

} // namespace

void ProgramRegistry::add(ProgramInfo info)
{
    if (find(info.name)) throw std::logic_error("program " + info.name + " registered twice");
    programs_.push_back(std::move(info));
    std::sort(programs_.begin(), programs_.end(),
              [](const ProgramInfo& a, const ProgramInfo& b) { return a.name < b.name; });
}

const ProgramInfo* ProgramRegistry::find(std::string_view name) const
{
    for (const auto& p : programs_)
        if (same_name(p.name, name)) return &p;
    return nullptr;
}

} // namespace machine
