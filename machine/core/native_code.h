// Code at simulated addresses: `NativeCode` maps a far code address to a C++ callable.
//
// Every address the system stores as code (an interrupt vector, a RETRY or CONTINUE word, a jump-table entry, the
// resume pointer at 40:67h) is a real 16-bit value in memory; this table is what runs when the machine calls or
// jumps through one. Each entry has an owner (the BIOS, a program, a resident driver) so a `Jump` is caught by
// the trampoline of the program it lands in, and a program's code can be removed when the program ends.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "machine/core/code_address.h"
#include "machine/core/registers.h"

namespace machine {

using NativeFn = std::function<void(Registers&)>;

// Who a piece of code belongs to. 0 is the machine's firmware and DOS layer.
using CodeOwner = int;
inline constexpr CodeOwner kFirmware = 0;

class NativeCode {
public:
    struct Entry {
        NativeFn fn;
        std::string name;
        CodeOwner owner = kFirmware;
        CodeAddress address;
    };

    void map(CodeAddress at, std::string name, NativeFn fn, CodeOwner owner = kFirmware);
    void unmap(CodeAddress at) { entries_.erase(at.linear()); }
    void unmap_owner(CodeOwner owner);

    const Entry* find(CodeAddress at) const;
    // Runs the code at `at`. `caller` names who called through the address, for the fault message.
    void call(CodeAddress at, Registers& regs, std::string_view caller) const;

    // A fresh owner id for a program being started.
    CodeOwner new_owner() { return ++last_owner_; }

private:
    std::unordered_map<std::uint32_t, Entry> entries_;
    CodeOwner last_owner_ = kFirmware;
};

} // namespace machine
