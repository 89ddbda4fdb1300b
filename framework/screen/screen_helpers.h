// Drawing helpers beside the screen service, called directly by the display tests and the line-test result
// screen: big glyphs made of screen cells, characters at a cell, a text run that keeps the cells' attributes,
// a video mode with the cursor hidden, and the hex text of the status display.
#pragma once

#include <cstdint>

namespace framework {
class ModelProgram;
}

namespace framework::screen {

// The glyph record at image offset `glyph` (row, column, 8 bitmap bytes, top line first, the most significant
// bit leftmost) as 8 x 8 cells: full blocks for set bits, blanks for clear ones, attribute 07h.
void draw_big_glyph(ModelProgram& p, std::uint16_t glyph);
// `count` times `character` with `attribute` from `row`, `column` of page 0.
void put_char_attr_at(ModelProgram& p, std::uint8_t row, std::uint8_t column, std::uint8_t character,
                      std::uint8_t attribute, std::uint16_t count);
// `count` characters of the text at image offset `text`, each in the next cell to the right on `page`; the
// cells keep their attributes.
void put_text_at(ModelProgram& p, std::uint16_t text, std::uint16_t count, std::uint8_t row, std::uint8_t column,
                 std::uint8_t page);
void set_video_mode_hide_cursor(ModelProgram& p, std::uint8_t mode);
// As AH=06h over the image: `count` bytes at `bytes` as hex digits at `destination`.
void bytes_to_hex(ModelProgram& p, std::uint16_t bytes, std::uint16_t count, std::uint16_t destination);

} // namespace framework::screen
