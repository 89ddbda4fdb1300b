#include "machine/dos/dos_program.h"

#include "machine/core/core.h"
#include "machine/core/signals.h"
#include "machine/dos/dos_layout.h"

namespace machine::dos {

std::string command_tail(Core& machine, std::uint16_t psp)
{
    const RecordView p = machine.view(psp, psp::kCommandTail);
    std::string tail;
    const std::uint8_t length = std::min<std::uint8_t>(p.byte(0), 126);
    for (std::uint8_t i = 0; i < length; ++i) {
        const char c = static_cast<char>(p.byte(1u + i));
        if (c == '\r') break;
        tail.push_back(c);
    }
    return tail;
}

CodeOwner program_owner(Core& machine, const Registers& entry)
{
    // An executable is entered at its load segment's offset 0, an image at PSP:0100h.
    for (const std::uint16_t offset : {std::uint16_t{0x0000}, psp::kSize}) {
        const NativeCode::Entry* e = machine.code().find({entry.cs, offset});
        if (e && e->owner != kFirmware) return e->owner;
    }
    throw MachineFault("no program code at " + CodeAddress{entry.cs, 0}.text() + " to take the owner from");
}

void end_program(Core& machine, std::uint8_t code)
{
    Registers r;
    r.ah = 0x4C;
    r.al = code;
    machine.interrupt(0x21, r);
    throw MachineFault("INT 21H AH=4Ch came back");
}

} // namespace machine::dos
