// The `TestControlService`, software interrupt 50H, through which a running sub-test talks to the framework.
#pragma once

#include <cstdint>

#include "machine/core/registers.h"

namespace framework {
class ModelProgram;
}

namespace framework::control {

inline constexpr std::uint8_t kVector = 0x50;

// The INT 50H handler: AH selects the function; 6 and above return at once.
void service_entry(ModelProgram& p, machine::Registers& r);

// Reset the stack and go back to the current menu level (TASK SELECT outside run mode '0').
[[noreturn]] void tc_abort_to_menu(ModelProgram& p);
// Reset the stack and go to TEST SELECT.
[[noreturn]] void tc_return_to_test_menu(ModelProgram& p);

} // namespace framework::control
