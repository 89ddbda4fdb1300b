// The video BIOS calls (INT 10H) the screen service and its drawing helpers make, one per operation, so each
// service reads as the steps it takes. Page 0 unless a page is named.
#pragma once

#include <cstdint>

namespace framework {
class ModelProgram;
}

namespace framework::screen::video {

struct Cursor {
    std::uint8_t row = 0;
    std::uint8_t column = 0;
};

void set_mode(ModelProgram& p, std::uint8_t mode);                                        // AH=00h
void set_cursor_shape(ModelProgram& p, std::uint16_t shape);                              // AH=01h
void set_cursor(ModelProgram& p, std::uint8_t row, std::uint8_t column, std::uint8_t page = 0); // AH=02h
Cursor cursor(ModelProgram& p);                                                           // AH=03h
// The character and its attribute `count` times from the cursor, which stays (AH=09h).
void put_char_attr(ModelProgram& p, std::uint8_t character, std::uint8_t attribute, std::uint16_t count = 1);
// The character alone in the cell at the cursor (AH=0Ah, a count of 1).
void put_char(ModelProgram& p, std::uint8_t character, std::uint8_t page = 0);
void set_background(ModelProgram& p, std::uint8_t colour);                                // AH=0Bh, BH=0
// The teletype output: the cell keeps its attribute, the cursor moves on (AH=0Eh).
void teletype(ModelProgram& p, std::uint8_t character);

} // namespace framework::screen::video
