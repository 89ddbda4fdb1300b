// The framework's own calls of the screen service, through INT 51H as every caller makes them.
#pragma once

#include <cstdint>
#include <string>

namespace framework {
class ModelProgram;
}

namespace framework::screen {

void show(ModelProgram& p, std::uint16_t list);                         // AH=00h
void clear_screen(ModelProgram& p);                                     // AH=0Ch
void show_record_attr(ModelProgram& p, std::uint16_t record, std::uint8_t attribute); // AH=0Dh AL=1
void clear_area(ModelProgram& p, std::uint8_t row, std::uint8_t column, std::uint16_t count); // AH=09h
void beep(ModelProgram& p);                                             // AH=0Ah
void wait_ticks(ModelProgram& p, std::uint16_t ticks);                  // AH=0Eh
// A line of at most `max` characters (AH=02h, or AH=0Fh with `second_form`); the text typed.
std::string input_line(ModelProgram& p, std::uint16_t max, bool second_form = false);
// The value of the decimal text of the last line input, in 16 bits (AH=07h).
std::uint16_t decimal_input(ModelProgram& p);
// Five decimal digits of the low 15 bits of `value` at image offset `to` (AH=08h).
void number_to_decimal(ModelProgram& p, std::uint16_t value, std::uint16_t to);

} // namespace framework::screen
