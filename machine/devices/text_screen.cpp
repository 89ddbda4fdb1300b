#include "machine/devices/text_screen.h"

#include <algorithm>

#include "machine/bios/data_area.h"
#include "machine/core/machine.h"
#include "machine/core/memory.h"

namespace machine {

TextScreen TextScreen::active(Machine& machine)
{
    const Memory& mem = machine.memory();
    const auto byte = [&](std::uint16_t field) { return mem.peek(bda::kBase + field); };
    const auto word = [&](std::uint16_t field) {
        return byte(field) | byte(static_cast<std::uint16_t>(field + 1)) << 8;
    };
    // A data area nobody has set up yet (before the firmware start) reads as the 80 x 25 colour page.
    const int columns = word(bda::kVideoColumns);
    const int rows = byte(bda::kVideoRowsMinusOne) + 1;
    const std::uint32_t base = byte(bda::kVideoMode) == 0x07 ? kMonoTextBase : kColourTextBase;
    return TextScreen(mem, columns >= 1 && columns <= 132 ? columns : 80, rows > 1 ? std::min(rows, 60) : 25,
                      base + static_cast<std::uint32_t>(word(bda::kVideoPageOffset)));
}

std::uint8_t TextScreen::character(int row, int column) const
{
    return memory_.peek(base_ + static_cast<std::uint32_t>((row * columns_ + column) * 2));
}

std::uint8_t TextScreen::attribute(int row, int column) const
{
    return memory_.peek(base_ + static_cast<std::uint32_t>((row * columns_ + column) * 2 + 1));
}

std::string TextScreen::line(int row) const
{
    std::string s(static_cast<std::size_t>(columns_), ' ');
    for (int c = 0; c < columns_; ++c) s[static_cast<std::size_t>(c)] = static_cast<char>(character(row, c));
    return s;
}

std::string TextScreen::text() const
{
    std::string all;
    for (int r = 0; r < rows_; ++r) {
        std::string l = line(r);
        while (!l.empty() && (l.back() == ' ' || l.back() == '\0')) l.pop_back();
        all += l;
        if (r + 1 < rows_) all += '\n';
    }
    return all;
}

bool TextScreen::contains(std::string_view text) const
{
    for (int r = 0; r < rows_; ++r)
        if (line(r).find(text) != std::string::npos) return true;
    return false;
}

} // namespace machine
