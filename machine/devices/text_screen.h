// A text page of video memory read from outside the program: 25 rows of character and attribute bytes at
// B800:0000. The characters are code page 437 bytes; the host converts them when it draws or dumps.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace machine {

class Memory;

class TextScreen {
public:
    static constexpr std::uint32_t kColourTextBase = 0xB8000;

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
