// The display setting of the maker's video BIOS (AX=5F50h reads it, AX=5F51h chooses one) that the banked part
// of sub-test 01 works under, and its way back, which runs on every way out of the sub-test.
#pragma once

#include <cstdint>

#include "groups/display/display_state.h"

namespace groups::display {

// Whether the form's rule has the part work under setting 0 on this machine.
bool uses_display_setting(State& s);
// The setting found, kept in `saved_display_state` (AX=5F50h, DL).
void keep_display_setting(State& s);
// Setting 0 chosen (AX=5F51h BL=0), and its way back registered.
void choose_display_setting(State& s);
// The kept setting chosen again, once: BL 2 for the external CRT (bit 3 of the kept state), 1 for the panel
// (bit 1), 0 for both or neither.
void put_back_display_setting(State& s);
void put_back_display_setting(framework::ModelProgram& p, std::uint32_t variables);

// The setting BL that chooses the kept state `dl` again.
std::uint8_t setting_of(std::uint8_t dl);

} // namespace groups::display
