// How a text cell looks on a terminal: the attribute byte as colours, and the glyphs of a 40-column cell drawn
// two terminal columns wide.
//
// Colour text modes: bits 0-3 foreground (16 colours), 4-6 background, 7 blink (drawn bold). Mode 7 reads the
// same byte the monochrome way: 00h/08h/80h/88h invisible, 70h reverse, foreground 1 underlined, bit 3 bright.
#pragma once

#include <cstdint>
#include <utility>

namespace console {

struct CellStyle {
    int foreground = 7; // PC colour number 0-15
    int background = 0; // 0-7
    bool blink = false;
    bool underline = false;
};

CellStyle colour_cell_style(std::uint8_t attribute);
CellStyle mono_cell_style(std::uint8_t attribute);

// The terminal's colour number (black, red, green, yellow, blue, magenta, cyan, white; +8 bright) for a PC
// colour number (black, blue, green, cyan, red, magenta, brown, light grey; +8 bright).
int terminal_colour(int pc_colour);

// The left and right halves of a character cell shown two columns wide: lines and blocks reach across, a
// letter is followed by a blank.
std::pair<char32_t, char32_t> doubled_glyphs(std::uint8_t byte);

} // namespace console
