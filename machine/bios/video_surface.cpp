#include "machine/bios/video_surface.h"

#include <array>

#include "machine/bios/video_font.h"
#include "machine/core/core.h"
#include "machine/devices/video.h"

namespace machine {

namespace {

constexpr std::uint32_t kInterleavedBase = 0xB8000;
constexpr std::uint32_t kBankSize = 0x2000;

} // namespace

using video_modes::Layout;

VideoSurface::VideoSurface(Core& core, Video& video, const video_modes::Mode& mode, int page)
    : core_(core), video_(video), mode_(mode), page_offset_(static_cast<std::uint32_t>(page) * mode.page_size)
{
}

bool VideoSurface::exclusive(std::uint8_t colour) const { return mode_.layout != Layout::Packed && (colour & 0x80); }

std::uint8_t VideoSurface::dot(int x, int y)
{
    if (!contains(x, y)) return 0;
    const auto ux = static_cast<std::uint32_t>(x);
    const auto uy = static_cast<std::uint32_t>(y);
    Video& v = video_;
    switch (mode_.layout) {
    case Layout::Planar: {
        const std::uint32_t at = page_offset_ + uy * (mode_.width / 8u) + ux / 8;
        const auto bit = static_cast<std::uint8_t>(0x80 >> (ux & 7));
        std::uint8_t c = 0;
        for (int p = 0; p < 4; ++p)
            if (v.plane_byte(p, at) & bit) c = static_cast<std::uint8_t>(c | 1 << p);
        return c;
    }
    case Layout::Packed: return v.linear_byte(uy * mode_.width + ux);
    case Layout::Interleaved: {
        const unsigned bits = mode_.dot_bits;
        const std::uint32_t at = kInterleavedBase + (uy % mode_.banks) * kBankSize +
                                 (uy / mode_.banks) * (mode_.width * bits / 8) + ux * bits / 8;
        const unsigned shift = 8 - bits * (ux % (8 / bits) + 1);
        return static_cast<std::uint8_t>(core_.memory().read8(at) >> shift & ((1u << bits) - 1));
    }
    case Layout::Text: break;
    }
    return 0;
}

void VideoSurface::set_dot(int x, int y, std::uint8_t colour) { put(x, y, colour, exclusive(colour)); }

void VideoSurface::put(int x, int y, std::uint8_t colour, bool exclusive_or)
{
    if (!contains(x, y)) return;
    const auto ux = static_cast<std::uint32_t>(x);
    const auto uy = static_cast<std::uint32_t>(y);
    Video& v = video_;
    switch (mode_.layout) {
    case Layout::Planar: {
        const std::uint32_t at = page_offset_ + uy * (mode_.width / 8u) + ux / 8;
        const auto bit = static_cast<std::uint8_t>(0x80 >> (ux & 7));
        for (int p = 0; p < 4; ++p) {
            if (!(mode_.planes >> p & 1)) continue;
            const std::uint8_t b = v.plane_byte(p, at);
            const bool on = colour >> p & 1;
            if (exclusive_or) v.set_plane_byte(p, at, on ? static_cast<std::uint8_t>(b ^ bit) : b);
            else v.set_plane_byte(p, at, on ? static_cast<std::uint8_t>(b | bit) : static_cast<std::uint8_t>(b & ~bit));
        }
        return;
    }
    case Layout::Packed: v.set_linear_byte(uy * mode_.width + ux, colour); return;
    case Layout::Interleaved: {
        const unsigned bits = mode_.dot_bits;
        const std::uint32_t at = kInterleavedBase + (uy % mode_.banks) * kBankSize +
                                 (uy / mode_.banks) * (mode_.width * bits / 8) + ux * bits / 8;
        const unsigned shift = 8 - bits * (ux % (8 / bits) + 1);
        const unsigned mask = ((1u << bits) - 1) << shift;
        const unsigned value = (colour & ((1u << bits) - 1)) << shift;
        Memory& mem = core_.memory();
        const std::uint8_t b = mem.read8(at);
        mem.write8(at, static_cast<std::uint8_t>(exclusive_or ? b ^ value : (b & ~mask) | value));
        return;
    }
    case Layout::Text: return;
    }
}

void VideoSurface::draw_char(int row, int column, std::uint8_t code, std::uint8_t colour)
{
    const bool xor_on = exclusive(colour);
    const int h = mode_.char_height;
    for (int line = 0; line < h; ++line) {
        const std::uint8_t bits = video_font::cell_line(code, line, h);
        for (int i = 0; i < 8; ++i) {
            const bool on = bits & (0x80 >> i);
            if (xor_on) {
                if (on) put(column * 8 + i, row * h + line, colour, true);
            } else {
                put(column * 8 + i, row * h + line, on ? colour : 0, false);
            }
        }
    }
}

std::uint8_t VideoSurface::read_char(int row, int column)
{
    const int h = mode_.char_height;
    std::array<std::uint8_t, 32> shown{};
    for (int line = 0; line < h && line < 32; ++line) {
        std::uint8_t bits = 0;
        for (int i = 0; i < 8; ++i)
            if (dot(column * 8 + i, row * h + line)) bits = static_cast<std::uint8_t>(bits | 0x80 >> i);
        shown[static_cast<std::size_t>(line)] = bits;
    }
    for (int code = 0; code < 256; ++code) {
        bool same = true;
        for (int line = 0; line < h && same; ++line) {
            const std::uint8_t expected = video_font::cell_line(static_cast<std::uint8_t>(code), line, h);
            same = expected == shown[static_cast<std::size_t>(line)];
        }
        if (same) return static_cast<std::uint8_t>(code);
    }
    return 0;
}

void VideoSurface::copy_cells(int to_row, int from_row, int left, int right)
{
    const int h = mode_.char_height;
    for (int line = 0; line < h; ++line)
        for (int x = left * 8; x < (right + 1) * 8; ++x)
            put(x, to_row * h + line, dot(x, from_row * h + line), false);
}

void VideoSurface::fill_cells(int row, int left, int right, std::uint8_t colour)
{
    const int h = mode_.char_height;
    for (int line = 0; line < h; ++line)
        for (int x = left * 8; x < (right + 1) * 8; ++x) put(x, row * h + line, colour, false);
}

} // namespace machine
