#include "console/screen_text.h"

#include "console/cp437.h"
#include "machine/assembly/machine.h"

namespace console {

machine::TextScreen shown_screen(machine::Machine& m)
{
    return machine::TextScreen::active(m.video());
}

std::string screen_row(const machine::TextScreen& screen, int row)
{
    std::string bytes = screen.line(row);
    while (!bytes.empty() && (bytes.back() == ' ' || bytes.back() == '\0' || bytes.back() == '\xFF')) bytes.pop_back();
    return cp437_to_utf8(bytes);
}

std::string dump_screen(const machine::TextScreen& screen)
{
    std::string all;
    for (int r = 0; r < screen.rows(); ++r) all += screen_row(screen, r) + '\n';
    return all;
}

bool screen_shows(const machine::TextScreen& screen, std::string_view cp437)
{
    const auto shown = [&](int row, int column) {
        const std::uint8_t b = screen.character(row, column);
        return static_cast<char>(b == 0 ? ' ' : b);
    };
    const int length = static_cast<int>(cp437.size());
    for (int r = 0; r < screen.rows(); ++r) {
        for (int c = 0; c + length <= screen.columns(); ++c) {
            int k = 0;
            while (k < length && shown(r, c + k) == cp437[static_cast<std::size_t>(k)]) ++k;
            if (k == length) return true;
        }
    }
    return false;
}

} // namespace console
