// Helpers for a program's own code at its entry: what DOS handed it, and the usual ways back.
#pragma once

#include <cstdint>
#include <string>

#include "machine/core/native_code.h"
#include "machine/core/registers.h"

namespace machine {
class Core;
}

namespace machine::dos {

// The command tail in the PSP (the text after the length byte at 80h, up to the 0Dh): " 2" for "HURVEL 2".
std::string command_tail(Core& machine, std::uint16_t psp);
// The code owner DOS gave the program entered with `entry` (its code at CS), for the code it maps itself.
CodeOwner program_owner(Core& machine, const Registers& entry);
// INT 21H AH=4Ch: the program ends with `code`. Never returns.
[[noreturn]] void end_program(Core& machine, std::uint8_t code);

} // namespace machine::dos
