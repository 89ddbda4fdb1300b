// A text page of video memory read from outside the program: rows of character and attribute bytes, by default
// the 80 x 25 page at B800:0000; `active` follows what the display adapter shows (40 or 80 columns, the rows,
// the page the CRT controller starts at, B000:0000 in mode 7). The characters are code page 437 bytes; the host
// converts them when it draws or dumps. Reading costs the machine nothing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace machine {

class Memory;
class Video;

class TextScreen {
public:
    static constexpr std::uint32_t kColourTextBase = 0xB8000;
    static constexpr std::uint32_t kMonoTextBase = 0xB0000;

    // The page the display shows, as the adapter's registers have it: the CRT controller's displayed characters
    // (01h), scan lines (12h, 07h) and character height (09h), its start address (0Ch/0Dh, in character cells),
    // and the graphics controller's memory map (06h: B0000h or B8000h). An adapter nobody has programmed yet
    // (before the firmware start) shows the 80 x 25 colour page; a graphics mode, whose characters are dots, the
    // 25 rows at B8000h.
    static TextScreen active(const Video& video);

    TextScreen(const Memory& memory, int columns = 80, int rows = 25, std::uint32_t base = kColourTextBase)
        : memory_(memory), columns_(columns), rows_(rows), base_(base)
    {
    }

    int columns() const { return columns_; }
    int rows() const { return rows_; }
    std::uint8_t character(int row, int column) const;
    std::uint8_t attribute(int row, int column) const;
    // One row as CP437 bytes, full width.
    std::string line(int row) const;
    // Every row with trailing blanks cut, joined by newlines.
    std::string text() const;
    bool contains(std::string_view text) const;

private:
    const Memory& memory_;
    int columns_;
    int rows_;
    std::uint32_t base_;
};

} // namespace machine
