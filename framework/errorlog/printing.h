// Printing the error log on the first parallel printer through the printer BIOS (INT 17H).
#pragma once

#include <cstdint>

namespace framework {
class ModelProgram;
}

namespace framework::errorlog {

// CR LF, the header text, the column header, then the records, each line ended by CR LF. A printer that fails
// stops it at once with the printer error notice (or, with the older check, silently at the first CR or LF).
void print_log(ModelProgram& p);
// One character (INT 17H AH=00h, printer 0): 0, or the printer's status when it is not selected and ready.
// The result is also left in the status byte of the `FloppyRequest`.
std::uint8_t print_char(ModelProgram& p, std::uint8_t c);

} // namespace framework::errorlog
