// The screen service's settings of the text screen: border colour (AH=01h), clearing an area (AH=09h), the
// cursor shape (AH=0Bh) and clearing the whole screen (AH=0Ch).
#pragma once

#include <cstdint>

namespace framework {
class ModelProgram;
}

namespace framework::screen {

void scr_set_border_color(ModelProgram& p, std::uint8_t colour);
// `count` blanks from `row`, `column`, counted for an 80-column screen: half as many on a 40-column colour one.
void scr_clear_area(ModelProgram& p, std::uint8_t row, std::uint8_t column, std::uint16_t count);
void scr_set_cursor_shape(ModelProgram& p);
void scr_clear_screen(ModelProgram& p);

} // namespace framework::screen
