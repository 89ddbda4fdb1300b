// The line test's display-off switches and the blanking that shows while the display is "off": three values of
// the header's "DSPOFF" field, and a filled graphics page (video mode 12h) in place of the test screens.
#pragma once

#include <cstdint>
#include <optional>

#include "machine/core/memory.h"

namespace framework {
class ModelProgram;
}

namespace framework::screen {

// Offsets in the "DSPOFF" value.
inline constexpr std::uint16_t kDisplayOffDisable = 0; // word: non-zero, output is never suppressed
inline constexpr std::uint16_t kDisplayOffState = 2;   // word: 0 display on, FFFFh display off
inline constexpr std::uint16_t kNoBreakCheck = 4;      // byte: non-zero, the record drawing polls no break flag

// The switches as the data segment `ds` reaches them; none in a header without the field.
std::optional<machine::RecordView> display_off_switches(ModelProgram& p, std::uint16_t ds);

// Video mode 12h and its page at A000:0000 filled white, or black where the program's form says so (or the
// maker's mode of the form, white).
void blank_display_by_variant(ModelProgram& p);
// `words` words of `fill` from A000:0000, in the graphics mode set (the line test's white screens).
void fill_graphics_page(ModelProgram& p, std::uint32_t words, std::uint16_t fill);

} // namespace framework::screen
