// The screen service's waits: a count of timer ticks (AH=0Eh, also called directly by the test modules) and the
// beep (AH=0Ah), which holds the speaker on for 4 ticks with the tone timer channel 2 already has.
#pragma once

#include <cstdint>

namespace framework {
class ModelProgram;
}

namespace framework::screen {

// Returns once the BIOS tick count has advanced by `ticks` (about 18.2 a second), across midnight too.
void scr_wait_ticks(ModelProgram& p, std::uint16_t ticks);
void scr_beep(ModelProgram& p);

} // namespace framework::screen
