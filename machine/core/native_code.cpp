#include "machine/core/native_code.h"

#include <cstdio>
#include <iterator>

#include "machine/core/signals.h"

namespace machine {

std::string CodeAddress::text() const
{
    char s[10];
    std::snprintf(s, sizeof s, "%04X:%04X", segment, offset);
    return s;
}

void NativeCode::map(CodeAddress at, std::string name, NativeFn fn, CodeOwner owner)
{
    entries_[at.linear()] = Entry{std::move(fn), std::move(name), owner, at};
}

void NativeCode::unmap_owner(CodeOwner owner)
{
    std::erase_if(entries_, [owner](const auto& kv) { return kv.second.owner == owner; });
}

const NativeCode::Entry* NativeCode::find(CodeAddress at) const
{
    const auto it = entries_.find(at.linear());
    return it == entries_.end() ? nullptr : &it->second;
}

void NativeCode::call(CodeAddress at, Registers& regs, std::string_view caller) const
{
    const Entry* e = find(at);
    if (!e) {
        throw MachineFault("no code at " + at.text() + " (called from " + std::string(caller) + ")");
    }
    // Copy the callable: the code may unmap itself (a program ending) while it runs.
    const NativeFn fn = e->fn;
    fn(regs);
}

} // namespace machine
