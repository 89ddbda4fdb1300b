// The video BIOS's character shapes for the graphics modes: 8 x 8 cells, the top line first, the most significant
// bit the leftmost dot. Taller cells (14 and 16 lines) stretch each line. Printable ASCII, the arrows, blocks,
// shades and box-drawing characters have their own shapes; every other code shows as a small hollow box, and
// 00h, 20h and FFh are blank.
#pragma once

#include <array>
#include <cstdint>

namespace machine::video_font {

using Glyph = std::array<std::uint8_t, 8>;

const Glyph& glyph(std::uint8_t code);

// Line `line` of a cell `height` lines tall.
inline std::uint8_t cell_line(std::uint8_t code, int line, int height)
{
    return glyph(code)[static_cast<std::size_t>(line * 8 / height)];
}

} // namespace machine::video_font
