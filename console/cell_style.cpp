#include "console/cell_style.h"

#include <string_view>

#include "console/cp437.h"

namespace console {

CellStyle colour_cell_style(std::uint8_t attribute)
{
    return {attribute & 0x0F, attribute >> 4 & 0x07, (attribute & 0x80) != 0, false};
}

CellStyle mono_cell_style(std::uint8_t attribute)
{
    const int bright = attribute & 0x08;
    const bool blink = (attribute & 0x80) != 0;
    switch (attribute & 0x77) {
    case 0x00: return {0, 0, false, false};
    case 0x70: return {0, 7, blink, false};
    default: return {7 | bright, 0, blink, (attribute & 0x07) == 0x01};
    }
}

int terminal_colour(int pc_colour)
{
    static constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    return kAnsi[pc_colour & 7] | (pc_colour & 8);
}

std::pair<char32_t, char32_t> doubled_glyphs(std::uint8_t byte)
{
    // Box-drawing characters with a single or a double arm to the right, and the blocks that fill a cell.
    constexpr std::string_view kSingleRight = "\xC0\xC1\xC2\xC3\xC4\xC5\xC7\xD0\xD2\xD3\xD6\xD7\xDA";
    constexpr std::string_view kDoubleRight = "\xC6\xC8\xC9\xCA\xCB\xCC\xCD\xCE\xCF\xD1\xD4\xD5\xD8";
    constexpr std::string_view kFilling = "\xB0\xB1\xB2\xDB\xDC\xDF";
    const char c = static_cast<char>(byte);
    const char32_t glyph = cp437_glyph(byte);
    if (byte == 0xDD) return {cp437_glyph(0xDB), U' '}; // left half block: the left column full
    if (byte == 0xDE) return {U' ', cp437_glyph(0xDB)};
    if (kSingleRight.find(c) != std::string_view::npos) return {glyph, cp437_glyph(0xC4)};
    if (kDoubleRight.find(c) != std::string_view::npos) return {glyph, cp437_glyph(0xCD)};
    if (kFilling.find(c) != std::string_view::npos) return {glyph, glyph};
    return {glyph, U' '};
}

} // namespace console
