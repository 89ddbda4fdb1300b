// The video modes the BIOS sets (INT 10H AH=00h), one row each: the standard text and graphics modes and the
// maker's own (the 640 x 400 modes 74h and 75h, the 256-colour modes beyond 64 KB).
#pragma once

#include <cstdint>

namespace machine::video_modes {

enum class Layout {
    Text,        // character and attribute words in RAM at B8000h (B0000h for the monochrome mode)
    Interleaved, // the older adapter's graphics: RAM at B8000h, scan lines spread over banks 2000h apart
    Planar,      // four planes through the window at A0000h, one bit of each per dot
    Packed,      // one byte per dot, the planes taken four at a time (chain-4), banked beyond 64 KB
};

struct Mode {
    std::uint8_t number;
    Layout layout;
    std::uint8_t columns; // character cells across
    std::uint8_t rows;    // character rows
    std::uint16_t width = 0;  // dots (graphics)
    std::uint16_t height = 0; // dots (graphics)
    std::uint8_t char_height = 16; // scan lines of a character cell (text: at 400 scan lines)
    std::uint8_t dot_bits = 0;     // graphics: bits per dot
    std::uint8_t pages = 1;
    std::uint16_t page_size = 0; // bytes, as 40:4C holds it
    std::uint8_t mode_select = 0x29; // the older adapter's mode control value (40:65, 3D8h)
    std::uint8_t banks = 1;          // Interleaved: scan-line banks
    std::uint8_t planes = 0x0F;      // Planar: the planes in use (colour plane enable)
    bool monochrome = false;         // CRT controller at 3B4h
};

// The row for `number` (bit 7, "keep the memory", already taken off), or nullptr for a mode the BIOS does not set.
const Mode* find(std::uint8_t number);

inline bool is_graphics(const Mode& m) { return m.layout != Layout::Text; }

// Scan lines the display shows for the mode: text by the line choice of INT 10H AH=12h BL=30h, graphics by its
// height, 200-line modes doubled.
int scan_lines(const Mode& m, int text_lines);

} // namespace machine::video_modes
