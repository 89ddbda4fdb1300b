#include "machine/bios/video_modes.h"

#include <array>

namespace machine::video_modes {

namespace {

using enum Layout;

constexpr Mode kModes[] = {
    {.number = 0x00, .layout = Text, .columns = 40, .rows = 25, .pages = 8, .page_size = 0x0800, .mode_select = 0x2C},
    {.number = 0x01, .layout = Text, .columns = 40, .rows = 25, .pages = 8, .page_size = 0x0800, .mode_select = 0x28},
    {.number = 0x02, .layout = Text, .columns = 80, .rows = 25, .pages = 8, .page_size = 0x1000, .mode_select = 0x2D},
    {.number = 0x03, .layout = Text, .columns = 80, .rows = 25, .pages = 8, .page_size = 0x1000, .mode_select = 0x29},
    {.number = 0x07, .layout = Text, .columns = 80, .rows = 25, .pages = 8, .page_size = 0x1000, .mode_select = 0x29,
     .monochrome = true},
    {.number = 0x04, .layout = Interleaved, .columns = 40, .rows = 25, .width = 320, .height = 200, .char_height = 8,
     .dot_bits = 2, .page_size = 0x4000, .mode_select = 0x2A, .banks = 2},
    {.number = 0x05, .layout = Interleaved, .columns = 40, .rows = 25, .width = 320, .height = 200, .char_height = 8,
     .dot_bits = 2, .page_size = 0x4000, .mode_select = 0x2E, .banks = 2},
    {.number = 0x06, .layout = Interleaved, .columns = 80, .rows = 25, .width = 640, .height = 200, .char_height = 8,
     .dot_bits = 1, .page_size = 0x4000, .mode_select = 0x1E, .banks = 2},
    {.number = 0x74, .layout = Interleaved, .columns = 80, .rows = 25, .width = 640, .height = 400, .char_height = 16,
     .dot_bits = 1, .page_size = 0x8000, .mode_select = 0x1E, .banks = 4},
    {.number = 0x0D, .layout = Planar, .columns = 40, .rows = 25, .width = 320, .height = 200, .char_height = 8,
     .dot_bits = 4, .pages = 8, .page_size = 0x2000},
    {.number = 0x0E, .layout = Planar, .columns = 80, .rows = 25, .width = 640, .height = 200, .char_height = 8,
     .dot_bits = 4, .pages = 4, .page_size = 0x4000},
    {.number = 0x0F, .layout = Planar, .columns = 80, .rows = 25, .width = 640, .height = 350, .char_height = 14,
     .dot_bits = 4, .pages = 2, .page_size = 0x8000, .planes = 0x05, .monochrome = true},
    {.number = 0x10, .layout = Planar, .columns = 80, .rows = 25, .width = 640, .height = 350, .char_height = 14,
     .dot_bits = 4, .pages = 2, .page_size = 0x8000},
    {.number = 0x11, .layout = Planar, .columns = 80, .rows = 30, .width = 640, .height = 480, .char_height = 16,
     .dot_bits = 4, .page_size = 0xA000, .planes = 0x01},
    {.number = 0x12, .layout = Planar, .columns = 80, .rows = 30, .width = 640, .height = 480, .char_height = 16,
     .dot_bits = 4, .page_size = 0xA000},
    {.number = 0x75, .layout = Planar, .columns = 80, .rows = 25, .width = 640, .height = 400, .char_height = 16,
     .dot_bits = 4, .page_size = 0x8000},
    {.number = 0x13, .layout = Packed, .columns = 40, .rows = 25, .width = 320, .height = 200, .char_height = 8,
     .dot_bits = 8, .page_size = 0xFA00},
    {.number = 0x5D, .layout = Packed, .columns = 80, .rows = 25, .width = 640, .height = 400, .dot_bits = 8},
    {.number = 0x5F, .layout = Packed, .columns = 80, .rows = 30, .width = 640, .height = 480, .dot_bits = 8},
    {.number = 0x60, .layout = Packed, .columns = 128, .rows = 48, .width = 1024, .height = 768, .dot_bits = 8},
    {.number = 0x72, .layout = Packed, .columns = 100, .rows = 37, .width = 800, .height = 600, .dot_bits = 8},
    {.number = 0x79, .layout = Packed, .columns = 80, .rows = 30, .width = 640, .height = 480, .dot_bits = 8},
    {.number = 0x7C, .layout = Packed, .columns = 80, .rows = 30, .width = 640, .height = 480, .dot_bits = 8},
    {.number = 0x34, .layout = Packed, .columns = 80, .rows = 30, .width = 640, .height = 480, .dot_bits = 8},
};

} // namespace

const Mode* find(std::uint8_t number)
{
    // Every BIOS call asks, most of them several times: one look-up by number.
    static const auto by_number = [] {
        std::array<const Mode*, 256> t{};
        for (const Mode& m : kModes) t[m.number] = &m;
        return t;
    }();
    return by_number[number];
}

int scan_lines(const Mode& m, int text_lines)
{
    if (m.layout == Layout::Text) return text_lines;
    return m.height == 200 ? 400 : m.height;
}

} // namespace machine::video_modes
