/*
 * Works out from the video adapter's registers which part of memory is on screen, then reads
 * characters and attributes from there. `active` fixes the size and base address once; the readers
 * fetch the bytes from memory at each call. So a TextScreen follows new text but not a later mode
 * or page change, for which `active` must be called again.
 */
#include "machine/devices/text_screen.h"

#include <algorithm>

#include "machine/core/memory.h"
#include "machine/devices/video.h"

namespace machine {

namespace {

constexpr std::uint8_t kHorizontalDisplayEnd = 0x01;
constexpr std::uint8_t kMaximumScanLine = 0x09; // bits 0-4: the character height less one, bit 7: double scan
constexpr std::uint8_t kStartAddressHigh = 0x0C;
constexpr std::uint8_t kStartAddressLow = 0x0D;
constexpr std::uint8_t kMemoryMap = 0x06; // graphics controller: bits 2-3 the window the adapter answers in
constexpr std::uint8_t kMapMono = 0x02;   // B0000h-B7FFFh

} // namespace

TextScreen TextScreen::active(const Video& video)
{
    const Memory& mem = video.memory();
    const int columns = video.crtc(kHorizontalDisplayEnd) + 1;
    const std::uint8_t scan = video.crtc(kMaximumScanLine);
    // Scan lines per row: 4Fh gives 15 + 1 = 16, so 400 lines make 25 rows. C7h gives (7 + 1) x 2
    // = 16 as well, with each line doubled.
    const int cell = ((scan & 0x1F) + 1) * ((scan & 0x80) ? 2 : 1);
    const int rows = video.displayed_lines() / cell;
    // Registers still at zero give one column; the default 80 x 25 colour page stands in.
    if (columns < 2 || rows < 2) return TextScreen(mem); // not programmed yet
    // A graphics mode shows no text page; what a text display would show is the colour page at its start.
    if (video.graphics_mode()) return TextScreen(mem, std::min(columns, 132), 25);
    // Only the B0000h window selects the monochrome base; the other three settings of the field
    // fall to B8000h.
    const std::uint32_t base = ((video.graphics(kMemoryMap) >> 2) & 3) == kMapMono ? kMonoTextBase : kColourTextBase;
    const std::uint32_t start = static_cast<std::uint32_t>(video.crtc(kStartAddressHigh) << 8 |
                                                           video.crtc(kStartAddressLow));
    // The start address counts cells of two bytes, so 1000h puts the base at B8000h + 2000h =
    // BA000h.
    return TextScreen(mem, std::min(columns, 132), std::min(rows, 60), base + 2 * start);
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
    // Rows are searched one at a time, so text that wraps from one row to the next is not found.
    for (int r = 0; r < rows_; ++r)
        if (line(r).find(text) != std::string::npos) return true;
    return false;
}

} // namespace machine
