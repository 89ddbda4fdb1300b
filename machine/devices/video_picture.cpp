#include "machine/devices/video_picture.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <memory>

#include <png.h>

namespace machine {

namespace {

constexpr std::uint32_t kRamWindow = 0x8000; // the older adapter's 32 KB at B0000h or B8000h

std::uint8_t eight_bits(std::uint8_t six) { return static_cast<std::uint8_t>(six << 2 | six >> 4); }

// How the CRT controller walks memory: bytes per address unit (byte, word or doubleword addressing).
std::uint32_t address_unit(const Video& v)
{
    if (v.crtc(0x14) & 0x40) return 4;
    return (v.crtc(0x17) & 0x40) ? 1 : 2;
}

class Scanner {
public:
    Scanner(const Video& v, const Memory& mem) : v_(v), mem_(mem) {}

    std::uint8_t dac_index(std::uint32_t row_address, int x) const
    {
        const std::uint8_t pixel = raw_dot(row_address, x);
        if (v_.attribute(0x10) & 0x40) return pixel & v_.pixel_mask();
        const std::uint8_t entry = v_.attribute(pixel & v_.attribute(0x12) & 0x0F);
        const std::uint8_t select = v_.attribute(0x14);
        // Palette bits 4-5 come from the colour select register when the attribute mode asks for it.
        const int low = (v_.attribute(0x10) & 0x80) ? (entry & 0x0F) | (select & 0x03) << 4 : entry & 0x3F;
        return static_cast<std::uint8_t>((low | (select & 0x0C) << 4) & v_.pixel_mask());
    }

private:
    std::uint8_t raw_dot(std::uint32_t row_address, int x) const
    {
        const auto ux = static_cast<std::uint32_t>(x);
        const int map = v_.graphics(0x06) >> 2 & 3;
        if (map >= 2) {
            const std::uint32_t base = map == 2 ? 0xB0000 : 0xB8000;
            if (v_.graphics(0x05) & 0x20) {
                const std::uint8_t b = mem_.peek(base + (row_address + ux / 4) % kRamWindow);
                return b >> (6 - 2 * (ux % 4)) & 3;
            }
            const std::uint8_t b = mem_.peek(base + (row_address + ux / 8) % kRamWindow);
            return b >> (7 - ux % 8) & 1;
        }
        if (v_.attribute(0x10) & 0x40) return v_.linear_byte(row_address + ux);
        const std::uint32_t at = row_address + ux / 8;
        const auto bit = static_cast<std::uint8_t>(0x80 >> (ux % 8));
        std::uint8_t c = 0;
        for (int p = 0; p < 4; ++p)
            if (v_.plane_byte(p, at) & bit) c = static_cast<std::uint8_t>(c | 1 << p);
        return c;
    }

    const Video& v_;
    const Memory& mem_;
};

struct PngWriter {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~PngWriter() { png_destroy_write_struct(&png, &info); }
};

bool write_png(const Picture& p, const std::filesystem::path& path)
{
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
    if (!file) return false;
    PngWriter w;
    w.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!w.png) return false;
    w.info = png_create_info_struct(w.png);
    if (!w.info) return false;
    std::array<png_color, 256> colours{};
    for (std::size_t i = 0; i < colours.size(); ++i) {
        colours[i] = png_color{eight_bits(p.palette[i].red), eight_bits(p.palette[i].green),
                               eight_bits(p.palette[i].blue)};
    }
    std::vector<png_bytep> rows(static_cast<std::size_t>(p.height));
    for (int y = 0; y < p.height; ++y)
        rows[static_cast<std::size_t>(y)] = const_cast<png_bytep>(&p.dots[static_cast<std::size_t>(y * p.width)]);
    if (setjmp(png_jmpbuf(w.png))) return false;
    png_init_io(w.png, file.get());
    png_set_IHDR(w.png, w.info, static_cast<png_uint_32>(p.width), static_cast<png_uint_32>(p.height), 8,
                 PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(w.png, w.info, colours.data(), static_cast<int>(colours.size()));
    png_set_rows(w.png, w.info, rows.data());
    png_write_png(w.png, w.info, PNG_TRANSFORM_IDENTITY, nullptr);
    return std::fflush(file.get()) == 0;
}

} // namespace

std::array<std::uint8_t, 3> Picture::rgb(int x, int y) const
{
    const Video::DacEntry& e = palette[dot(x, y)];
    return {eight_bits(e.red), eight_bits(e.green), eight_bits(e.blue)};
}

std::optional<Picture> take_picture(const Video& v, const Memory& mem)
{
    if (!v.graphics_mode()) return std::nullopt;
    const std::uint32_t unit = address_unit(v);
    const std::uint32_t stride = v.crtc(0x13) * 2u * unit;
    const std::uint32_t start = static_cast<std::uint32_t>(v.crtc(0x0C) << 8 | v.crtc(0x0D)) * unit;
    const int lines_per_row = (v.crtc(0x09) & 0x1F) + 1;
    // Row-scan bits standing in for address bits 13 and 14: the older adapter's interleaved banks.
    const bool bank13 = !(v.crtc(0x17) & 0x01);
    const bool bank14 = !(v.crtc(0x17) & 0x02);
    const int distinct = std::min(lines_per_row, 1 << ((bank13 ? 1 : 0) + (bank14 ? 1 : 0)));
    const int scanned = v.displayed_lines() / ((v.crtc(0x09) & 0x80) ? 2 : 1);

    Picture p;
    p.width = (v.crtc(0x01) + 1) * ((v.attribute(0x10) & 0x40) ? 4 : 8);
    p.height = scanned / lines_per_row * distinct;
    if (p.width <= 0 || p.height <= 0) return std::nullopt;
    for (int i = 0; i < 256; ++i) p.palette[static_cast<std::size_t>(i)] = v.dac(static_cast<std::uint8_t>(i));
    p.dots.resize(static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height));
    const Scanner scan(v, mem);
    int y = 0;
    for (int row = 0; y < p.height; ++row) {
        for (int rs = 0; rs < distinct && y < p.height; ++rs, ++y) {
            std::uint32_t address = start + static_cast<std::uint32_t>(row) * stride;
            if (bank13) address |= static_cast<std::uint32_t>(rs & 1) << 13;
            if (bank14) address |= static_cast<std::uint32_t>(rs >> 1 & 1) << 14;
            for (int x = 0; x < p.width; ++x)
                p.dots[static_cast<std::size_t>(y * p.width + x)] = scan.dac_index(address, x);
        }
    }
    return p;
}

bool save_picture(const Video& video, const Memory& memory, const std::filesystem::path& path)
{
    const std::optional<Picture> p = take_picture(video, memory);
    return p && write_png(*p, path);
}

} // namespace machine
