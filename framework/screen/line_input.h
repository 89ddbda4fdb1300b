// The line input of the screen service (AH=02h and AH=0Fh): the operator types at most CX characters at the
// cursor, with Tab/Right and Backspace/Left inside the field and Enter to end; the text lands in the input
// buffer and its length in the input length word. While no key is waiting the break flags are polled, and Ctrl+C
// leaves at once: both abort to the current menu level and never return.
#pragma once

#include <cstdint>

namespace framework {
class ModelProgram;
}

namespace framework::screen {

// `second_form`: AH=0Fh (masked echo, or keys typed ahead kept, by the program's form).
void scr_input_line(ModelProgram& p, std::uint16_t ds, std::uint16_t max, bool second_form);

} // namespace framework::screen
