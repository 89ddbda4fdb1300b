#include "machine/devices/text_screen.h"

#include "machine/core/memory.h"

namespace machine {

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
