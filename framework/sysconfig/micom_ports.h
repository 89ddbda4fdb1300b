// The power-supply microcontroller through its own ports: 5Ah to port E8h and a command code to port E9h ask
// for one version digit; port E9h's status shows busy (bit 7) and ready (bit 6); port E8h gives the answer,
// whose bit 6 marks it good and whose low nibble is the digit. Every wait here has a bound, and a version that
// does not come within them leaves the placeholder.
#pragma once

#include <cstdint>

#include "framework/sysconfig/page_form.h"

namespace framework {
class ModelProgram;
}

namespace framework::sysconfig {

inline constexpr std::uint8_t kMicomAttempts = 10;

// Up to 30 (busy) and 200 (ready) status polls 5 ms apart; each sets its error flag to FFh when it runs out
// and to 0 when the status came. True when it came.
bool wait_micom_not_busy(ModelProgram& p);
bool wait_micom_ready(ModelProgram& p);

// "V", the digits and the point at image offset `field` (5 characters, 4 with two digits). Up to 10 attempts;
// after the last one fails, "X.XX" (or "X.X") after the "V". True when the version came.
bool read_ps_micom_version(ModelProgram& p, const CommandPortsForm& form, std::uint16_t field);

} // namespace framework::sysconfig
