// The power-supply microcontroller through mailboxes in the system controller's registers (ports E4h/E5h).
//
// Mailbox 40h-45h: 40h status and start (bit 7 busy, bit 0 answer ready; 80h starts the command), 41h the
// command, 42h its parameter, 44h the echo of the command done, 45h the result.
// Mailbox 30h-3Ah: 30h status and start (bit 7 busy; 81h starts), 31h the command, 32h its parameter, 3Ah the
// echo and 39h the result (other registers on some boards, by the form). On some boards each register access
// needs a fixed delay after it.
//
// Every wait has a bound; a version that does not come within them shows the placeholder.
#pragma once

#include <cstdint>

#include "framework/sysconfig/page_form.h"

namespace framework {
class ModelProgram;
}

namespace framework::sysconfig {

// Six characters from the controller's addresses B0h-B5h at image offset `field`; "VX.XX " on a time-out.
bool read_mailbox40_version(ModelProgram& p, std::uint16_t field);
// "Ni-MH" or "NI-Cd" by bit 6 of the answer to command 00h, parameter 0Ah; "XXXXX" on a time-out. The type's
// index (0, 1, 2) is kept in the variables.
void read_battery_type(ModelProgram& p, std::uint16_t field);

// "V", the major digit, the point and two minor digits at image offset `field`; "VX.XX" on a time-out.
bool read_mailbox30_version(ModelProgram& p, const Mailbox30Form& form, std::uint16_t field);
// The same read three times a round, up to three rounds: the version counts when one round's three agree.
bool read_agreeing_mailbox30_version(ModelProgram& p, const Mailbox30Form& form, std::uint16_t field);

} // namespace framework::sysconfig
