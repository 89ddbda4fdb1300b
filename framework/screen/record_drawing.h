// The record drawing of the screen service: a `ScreenRecord` list through the teletype output (AH=00h, declared
// with the service as `show_records`), and one record or text run with an attribute (AH=0Dh).
#pragma once

#include "machine/core/registers.h"

namespace framework {
class ModelProgram;
}

namespace framework::screen {

// AH=0Dh: AL=0 the record at DS:BX with attribute 07h, AL=1 with attribute DL, AL=2 CX characters at DS:BX from
// row DH, column DL with attribute 07h; any other AL draws nothing.
void scr_show_record_attr(ModelProgram& p, const machine::Registers& r);

} // namespace framework::screen
