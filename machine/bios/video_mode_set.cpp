// The video BIOS's mode set and the services that reprogram the adapter around it: palettes (AH=0Bh, AH=10h),
// the character generator (AH=11h) and the alternate select functions (AH=12h).
#include <algorithm>
#include <array>

#include "machine/bios/video_call.h"
#include "machine/core/core.h"
#include "machine/devices/video.h"

namespace machine {

namespace {

using video_modes::Layout;
using video_modes::Mode;
using Palette = std::array<std::uint8_t, 16>;

// 40:87 (display information), 40:89 (display flags): bits the BIOS keeps there.
constexpr std::uint16_t kDisplayInfo = 0x87;
constexpr std::uint16_t kDisplayFlags = 0x89;
constexpr std::uint8_t kInfoKeepMemory = 0x80;
constexpr std::uint8_t kInfoNoCursorEmulation = 0x01;
constexpr std::uint8_t kFlags200Lines = 0x80;
constexpr std::uint8_t kFlags400Lines = 0x10;
constexpr std::uint8_t kFlagsNoDefaultPalette = 0x08;

constexpr Palette kEgaPalette{0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07,
                              0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F};

// The older adapter's 16 colours as the 64-colour palette numbers them (rgbRGB, brown with its dim green).
std::uint8_t cga_colour(int c)
{
    if ((c & 0x0F) == 6) return 0x14;
    return static_cast<std::uint8_t>((c & 7) | ((c & 8) ? 0x38 : 0));
}

Video::DacEntry ega_dac(int i)
{
    const auto level = [&](int high, int low) {
        return static_cast<std::uint8_t>(((i >> high & 1) ? 0x2A : 0) + ((i >> low & 1) ? 0x15 : 0));
    };
    return {level(2, 5), level(1, 4), level(0, 3)};
}

// The 256-colour default: the 16 colours, a grey ramp, a 6 x 6 x 6 colour cube, then black.
Video::DacEntry default_256_dac(int i)
{
    if (i < 16) {
        if (i == 6) return {0x2A, 0x15, 0x00};
        const auto v = [&](int bit) {
            return static_cast<std::uint8_t>(((i >> bit & 1) ? 0x2A : 0) + ((i & 8) ? 0x15 : 0));
        };
        return {v(2), v(1), v(0)};
    }
    if (i < 32) {
        const auto g = static_cast<std::uint8_t>((i - 16) * 63 / 15);
        return {g, g, g};
    }
    if (i < 248) {
        const int c = i - 32;
        const auto step = [](int n) { return static_cast<std::uint8_t>(n * 63 / 5); };
        return {step(c / 36), step(c / 6 % 6), step(c % 6)};
    }
    return {};
}

int text_scan_lines(std::uint8_t flags)
{
    if (flags & kFlags200Lines) return 200;
    return (flags & kFlags400Lines) ? 400 : 350;
}

std::uint16_t text_page_size(int columns, int rows)
{
    return static_cast<std::uint16_t>((columns * rows * 2 + 0xFF) & ~0xFF);
}

} // namespace

void VideoCall::set_mode(std::uint8_t al)
{
    const Mode* found = video_modes::find(al & 0x7F);
    if (!found) return;
    const Mode& m = *found;
    const bool keep = al & 0x80;
    int lines = video_modes::scan_lines(m, text_scan_lines(bda_.byte(kDisplayFlags)));
    int char_height = m.char_height;
    if (m.layout == Layout::Text) char_height = lines == 200 ? 8 : lines == 350 ? 14 : 16;
    if (lines == 200) lines = 400; // shown twice by the double scan
    bda_.set_word(0x63, m.monochrome ? 0x3B4 : 0x3D4); // the BIOS reaches the CRT controller through this field
    program_registers(m, lines, char_height);
    if (!keep) clear_memory(m);
    set_data_area(m, char_height, keep);
    load_palette(m);
    if (!(bda_.byte(kDisplayFlags) & kFlagsNoDefaultPalette)) load_dac(m);
    set_cursor_shape(m.monochrome && m.layout == Layout::Text ? 0x0B0C : 0x0607);
}

void VideoCall::program_registers(const Mode& m, int lines, int char_height)
{
    const bool text = m.layout == Layout::Text;
    const auto seq = [&](std::uint8_t index, std::uint8_t value) {
        m_.out16(0x3C4, static_cast<std::uint16_t>(index | value << 8));
    };
    const auto gc = [&](std::uint8_t index, std::uint8_t value) {
        m_.out16(0x3CE, static_cast<std::uint16_t>(index | value << 8));
    };

    seq(0x00, 0x01); // synchronous reset while the clocks change
    std::uint8_t misc = static_cast<std::uint8_t>((m.monochrome ? 0x02 : 0x03) | 0x20 | (text ? 0x04 : 0));
    misc |= lines == 350 ? 0x80 : lines == 400 ? 0x40 : 0xC0;
    m_.out8(0x3C2, misc);
    std::uint8_t clocking = 0x01;
    if (text) clocking = m.columns == 40 ? 0x08 : 0x00;
    else if (m.width == 320 && m.layout != Layout::Packed) clocking = 0x09;
    seq(0x01, clocking);
    std::uint8_t map_mask = 0x0F;
    if (text) map_mask = 0x03;
    else if (m.layout == Layout::Interleaved) map_mask = m.dot_bits == 2 ? 0x03 : 0x01;
    else if (m.layout == Layout::Planar) map_mask = m.planes;
    seq(0x02, map_mask);
    seq(0x03, 0x00);
    seq(0x04, text || m.layout == Layout::Interleaved ? 0x02 : m.layout == Layout::Planar ? 0x06 : 0x0E);
    seq(0x00, 0x03);

    program_crtc(m, lines, char_height);

    gc(0x00, 0x00);
    gc(0x01, 0x00);
    gc(0x02, 0x00);
    gc(0x03, 0x00);
    gc(0x04, 0x00);
    std::uint8_t gmode = 0x00;
    if (text) gmode = 0x10;
    else if (m.layout == Layout::Interleaved && m.dot_bits == 2) gmode = 0x30;
    else if (m.layout == Layout::Packed) gmode = 0x40;
    gc(0x05, gmode);
    std::uint8_t gmisc = 0x05;
    if (text) gmisc = m.monochrome ? 0x0A : 0x0E;
    else if (m.layout == Layout::Interleaved) gmisc = 0x0F;
    gc(0x06, gmisc);
    gc(0x07, m.layout == Layout::Planar ? 0x0F : 0x00);
    gc(0x08, 0xFF);
    // The window back at the start of memory.
    gc(0x0F, Video::kUnlockValue);
    gc(0x09, 0x00);
    gc(0x0F, 0x00);
    ext_write(0x10, 0x00);
    ext_write(0x0E, 0x00);

    std::uint8_t attr_mode = 0x01;
    if (text) attr_mode = m.monochrome ? 0x0E : 0x0C;
    else if (m.layout == Layout::Packed) attr_mode = 0x41;
    attr_write(0x10, attr_mode);
    attr_write(0x11, 0x00);
    attr_write(0x12, m.layout == Layout::Planar ? m.planes : 0x0F);
    attr_write(0x13, 0x00);
    attr_write(0x14, 0x00);
    m_.out8(0x3C6, 0xFF);
}

// Timing and layout: the displayed scan lines, the character cell, the line length in memory, and how scan lines
// spread over banks in the older adapter's modes.
void VideoCall::program_crtc(const Mode& m, int lines, int char_height)
{
    const bool text = m.layout == Layout::Text;
    const int chars = text ? m.columns : m.width / (m.dot_bits == 8 ? 4 : 8);
    const int total = lines >= 480 ? lines + 45 : 449;
    const int vt = total - 2, vrs = lines + 10, vde = lines - 1, vbs = lines + 7;
    const auto bit = [](int v, int n, int to) { return ((v >> n) & 1) << to; };

    std::array<std::uint8_t, 0x19> r{};
    r[0x00] = static_cast<std::uint8_t>(chars + 11);
    r[0x01] = static_cast<std::uint8_t>(chars - 1);
    r[0x02] = static_cast<std::uint8_t>(chars);
    r[0x03] = 0x82;
    r[0x04] = static_cast<std::uint8_t>(chars + 5);
    r[0x05] = 0x81;
    r[0x06] = static_cast<std::uint8_t>(vt);
    r[0x07] = static_cast<std::uint8_t>(bit(vt, 8, 0) | bit(vde, 8, 1) | bit(vrs, 8, 2) | bit(vbs, 8, 3) | 0x10 |
                                        bit(vt, 9, 5) | bit(vde, 9, 6) | bit(vrs, 9, 7));
    std::uint8_t max_scan = 0x40;
    if (text) max_scan = static_cast<std::uint8_t>(0x40 | (char_height - 1) | (char_height == 8 ? 0x80 : 0));
    else if (m.layout == Layout::Interleaved) max_scan = m.banks == 4 ? 0x43 : 0xC1;
    else if (m.height == 200) max_scan = m.layout == Layout::Packed ? 0x41 : 0xC0;
    r[0x09] = max_scan;
    r[0x0A] = text ? static_cast<std::uint8_t>(char_height - 3) : 0x20;
    r[0x0B] = text ? static_cast<std::uint8_t>(char_height - 2) : 0x00;
    r[0x10] = static_cast<std::uint8_t>(vrs);
    r[0x12] = static_cast<std::uint8_t>(vde);
    std::uint8_t offset = static_cast<std::uint8_t>(m.columns / 2);
    if (m.layout == Layout::Interleaved) offset = static_cast<std::uint8_t>(m.width * m.dot_bits / 16);
    else if (m.layout == Layout::Planar) offset = static_cast<std::uint8_t>(m.width / 16);
    else if (m.layout == Layout::Packed) offset = static_cast<std::uint8_t>(m.width / 8);
    r[0x13] = offset;
    r[0x14] = text ? static_cast<std::uint8_t>(char_height - 1) : m.layout == Layout::Packed ? 0x40 : 0x00;
    r[0x15] = static_cast<std::uint8_t>(vbs);
    r[0x16] = static_cast<std::uint8_t>(total - 8);
    std::uint8_t mode_control = 0xA3;
    if (m.layout == Layout::Interleaved) mode_control = m.banks == 4 ? 0xC0 : 0xC2;
    else if (m.layout == Layout::Planar) mode_control = 0xE3;
    r[0x17] = mode_control;
    r[0x18] = 0xFF;

    crtc_write(0x11, crtc_read(0x11) & 0x7F); // lift the write protection of 00h-07h
    for (std::uint8_t i = 0; i < r.size(); ++i)
        if (i != 0x11) crtc_write(i, r[i]);
    crtc_write(0x11, static_cast<std::uint8_t>(0x80 | ((vrs + 2) & 0x0F)));
}

void VideoCall::load_palette(const Mode& m)
{
    Palette p = kEgaPalette;
    if (m.layout == Layout::Text && m.monochrome) {
        p = {0x00, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x10, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18};
    } else if (m.monochrome) {
        // Plane 0 carries the dots, plane 2 their brightness.
        for (int i = 0; i < 16; ++i)
            p[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>((i & 1 ? 0x08 : 0) | (i & 4 ? 0x10 : 0));
    } else if (m.layout == Layout::Packed) {
        for (int i = 0; i < 16; ++i) p[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
    } else if (m.layout == Layout::Interleaved) {
        p.fill(0x3F);
        p[0] = 0x00;
    }
    for (std::uint8_t i = 0; i < 16; ++i) attr_write(i, p[i]);
    if (m.layout == Layout::Interleaved && m.dot_bits == 2) set_cga_palette(bda_.byte(0x66));
}

void VideoCall::load_dac(const Mode& m)
{
    m_.out8(0x3C8, 0);
    for (int i = 0; i < 256; ++i) {
        Video::DacEntry e{};
        if (m.monochrome) {
            const auto v = static_cast<std::uint8_t>(((i & 0x08) ? 0x2A : 0) + ((i & 0x10) ? 0x15 : 0));
            e = {v, v, v};
        } else if (m.layout == Layout::Packed) {
            e = default_256_dac(i);
        } else if (i < 64) {
            e = ega_dac(i);
        }
        m_.out8(0x3C9, e.red);
        m_.out8(0x3C9, e.green);
        m_.out8(0x3C9, e.blue);
    }
}

void VideoCall::clear_memory(const Mode& m)
{
    switch (m.layout) {
    case Layout::Text: {
        constexpr std::uint8_t kBlank[2] = {0x20, 0x07};
        mem_.fill_pattern(m.monochrome ? 0xB0000 : 0xB8000, 0x8000, kBlank);
        break;
    }
    case Layout::Interleaved: mem_.fill(0xB8000, 0x8000, 0x00); break;
    case Layout::Planar:
    case Layout::Packed: video_.clear_planes(); break;
    }
}

void VideoCall::set_data_area(const Mode& m, int char_height, bool keep)
{
    bda_.set_byte(0x49, m.number);
    bda_.set_word(0x4A, m.columns);
    bda_.set_word(0x4C, m.layout == Layout::Text ? text_page_size(m.columns, m.rows) : m.page_size);
    bda_.set_word(0x4E, 0);
    for (std::uint16_t i = 0; i < 16; ++i) bda_.set_byte(static_cast<std::uint16_t>(0x50 + i), 0);
    bda_.set_byte(0x62, 0);
    bda_.set_byte(0x65, m.mode_select);
    bda_.set_byte(0x66, m.layout == Layout::Interleaved && m.dot_bits == 1 ? 0x3F : 0x30);
    bda_.set_byte(0x84, static_cast<std::uint8_t>(m.rows - 1));
    bda_.set_word(0x85, static_cast<std::uint16_t>(char_height));
    const std::uint8_t info = bda_.byte(kDisplayInfo) & kInfoNoCursorEmulation;
    bda_.set_byte(kDisplayInfo, static_cast<std::uint8_t>(info | 0x60 | (m.monochrome ? 0x02 : 0) |
                                                          (keep ? kInfoKeepMemory : 0)));
    const std::uint16_t port = crtc_port();
    m_.out8(static_cast<std::uint16_t>(port + 4), m.mode_select);
    if (!m.monochrome) m_.out8(static_cast<std::uint16_t>(port + 5), bda_.byte(0x66));
}

// The four colours of the 320 x 200 modes: background from the low nibble, the colour set from bit 5, bright
// colours from bit 4 of the palette byte at 40:66.
void VideoCall::set_cga_palette(std::uint8_t palette_byte)
{
    const int bright = (palette_byte & 0x10) ? 8 : 0;
    const int first = (palette_byte & 0x20) ? 3 : 2;
    attr_write(0, cga_colour(palette_byte & 0x0F));
    for (int i = 1; i <= 3; ++i)
        attr_write(static_cast<std::uint8_t>(i), cga_colour(first + 2 * (i - 1) + bright));
}

// AH=0Bh: BH=0 the background (graphics) or border (text) colour and the brightness bit, BH=1 the colour set.
void VideoCall::background(Registers& r)
{
    const Mode& m = mode();
    std::uint8_t palette_byte = bda_.byte(0x66);
    if (r.bh == 0) palette_byte = static_cast<std::uint8_t>((palette_byte & 0xE0) | (r.bl & 0x1F));
    else if (r.bh == 1) palette_byte = static_cast<std::uint8_t>((palette_byte & 0xDF) | (r.bl & 1 ? 0x20 : 0));
    else return;
    bda_.set_byte(0x66, palette_byte);
    if (!m.monochrome) m_.out8(static_cast<std::uint16_t>(crtc_port() + 5), palette_byte);
    if (m.layout == Layout::Interleaved && m.dot_bits == 2) {
        set_cga_palette(palette_byte);
    } else if (r.bh == 0) {
        if (m.layout == Layout::Planar || m.layout == Layout::Packed) attr_write(0, cga_colour(r.bl));
        attr_write(0x11, cga_colour(r.bl));
    }
}

// AH=10h: palette registers and the DAC.
void VideoCall::palette_service(Registers& r)
{
    Video& v = video_;
    const auto table = [&](std::uint16_t i) { return mem_.real(r.es, static_cast<std::uint16_t>(r.dx + i)); };
    switch (r.al) {
    case 0x00:
        if (r.bl <= 0x14) attr_write(r.bl, r.bh);
        break;
    case 0x01: attr_write(0x11, r.bh); break;
    case 0x02:
        for (std::uint8_t i = 0; i < 16; ++i) attr_write(i, mem_.read8(table(i)));
        attr_write(0x11, mem_.read8(table(16)));
        break;
    case 0x03: {
        const std::uint8_t mode_reg = attr_read(0x10);
        if (r.bl <= 1) attr_write(0x10, static_cast<std::uint8_t>((mode_reg & ~0x08) | (r.bl ? 0x08 : 0)));
        break;
    }
    case 0x07:
        if (r.bl <= 0x14) r.bh = attr_read(r.bl);
        break;
    case 0x08: r.bh = attr_read(0x11); break;
    case 0x09:
        for (std::uint8_t i = 0; i < 16; ++i) mem_.write8(table(i), attr_read(i));
        mem_.write8(table(16), attr_read(0x11));
        break;
    case 0x10: dac_write(static_cast<std::uint8_t>(r.bx), r.dh, r.ch, r.cl); break;
    case 0x12:
        for (std::uint16_t i = 0; i < r.cx && r.bx + i < 256; ++i) {
            const auto at = static_cast<std::uint16_t>(3 * i);
            dac_write(static_cast<std::uint8_t>(r.bx + i), mem_.read8(table(at)), mem_.read8(table(at + 1)),
                      mem_.read8(table(at + 2)));
        }
        break;
    case 0x13:
        if (r.bl == 0) attr_write(0x10, static_cast<std::uint8_t>((attr_read(0x10) & 0x7F) | (r.bh & 1) << 7));
        else if (r.bl == 1) attr_write(0x14, r.bh);
        break;
    case 0x15: {
        m_.out8(0x3C7, r.bl);
        r.dh = m_.in8(0x3C9);
        r.ch = m_.in8(0x3C9);
        r.cl = m_.in8(0x3C9);
        break;
    }
    case 0x17:
        m_.out8(0x3C7, static_cast<std::uint8_t>(r.bx));
        for (std::uint16_t i = 0; i < r.cx && r.bx + i < 256; ++i)
            for (std::uint16_t c = 0; c < 3; ++c)
                mem_.write8(table(static_cast<std::uint16_t>(3 * i + c)), m_.in8(0x3C9));
        break;
    case 0x18: m_.out8(0x3C6, r.bl); break;
    case 0x19: r.bl = m_.in8(0x3C6); break;
    case 0x1A:
        r.bl = attr_read(0x10) >> 7;
        r.bh = attr_read(0x14);
        break;
    case 0x1B:
        for (std::uint16_t i = 0; i < r.cx && r.bx + i < 256; ++i) {
            const Video::DacEntry& e = v.dac(static_cast<std::uint8_t>(r.bx + i));
            const auto grey = static_cast<std::uint8_t>((30 * e.red + 59 * e.green + 11 * e.blue + 50) / 100);
            dac_write(static_cast<std::uint8_t>(r.bx + i), grey, grey, grey);
        }
        break;
    default: break;
    }
}

// AH=11h: user shapes go into plane 2 where the character generator reads them; the 1xh forms also fit the
// text rows to the new cell height.
void VideoCall::character_generator(Registers& r)
{
    Video& v = video_;
    switch (r.al) {
    case 0x00:
    case 0x10: {
        const std::uint32_t height = r.bh ? std::min<std::uint32_t>(r.bh, 32) : 16;
        const std::uint32_t block = (r.bl & 3u) << 14 | (r.bl & 4u) << 11;
        for (std::uint32_t i = 0; i < r.cx && r.dx + i < 256; ++i) {
            for (std::uint32_t line = 0; line < height; ++line) {
                const auto at = static_cast<std::uint16_t>(r.bp + i * r.bh + line);
                v.set_plane_byte(2, block + (r.dx + i) * 32 + line, mem_.read8(mem_.real(r.es, at)));
            }
        }
        if (r.al == 0x10) set_text_rows(static_cast<int>(height));
        break;
    }
    case 0x11: set_text_rows(14); break;
    case 0x12: set_text_rows(8); break;
    case 0x14: set_text_rows(16); break;
    case 0x03: m_.out16(0x3C4, static_cast<std::uint16_t>(0x03 | r.bl << 8)); break;
    case 0x22:
    case 0x23:
    case 0x24: {
        if (!video_modes::is_graphics(mode())) break;
        const int height = r.al == 0x22 ? 14 : r.al == 0x23 ? 8 : 16;
        const int rows = r.bl == 1 ? 14 : r.bl == 2 ? 25 : r.bl == 3 ? 43 : r.dl;
        if (rows < 1) break;
        bda_.set_byte(0x84, static_cast<std::uint8_t>(rows - 1));
        bda_.set_word(0x85, static_cast<std::uint16_t>(height));
        break;
    }
    case 0x30:
        r.cx = bda_.word(0x85);
        r.dl = bda_.byte(0x84);
        if (r.bh <= 1) {
            const CodeAddress at = m_.vector(r.bh == 0 ? 0x1F : 0x43);
            r.es = at.segment;
            r.bp = at.offset;
        }
        break;
    default: break;
    }
}

void VideoCall::set_text_rows(int char_height)
{
    if (mode().layout != Layout::Text || char_height < 1) return;
    const int lines = rows() * std::max<int>(1, bda_.word(0x85));
    const int new_rows = std::clamp(lines / char_height, 1, 60);
    bda_.set_byte(0x84, static_cast<std::uint8_t>(new_rows - 1));
    bda_.set_word(0x85, static_cast<std::uint16_t>(char_height));
    bda_.set_word(0x4C, text_page_size(columns(), new_rows));
    crtc_write(0x09, static_cast<std::uint8_t>((crtc_read(0x09) & 0xE0) | (char_height - 1)));
    crtc_write(0x14, static_cast<std::uint8_t>(char_height - 1));
    crtc_write(0x0A, static_cast<std::uint8_t>(std::max(0, char_height - 2)));
    crtc_write(0x0B, static_cast<std::uint8_t>(char_height - 1));
}

// AH=12h: adapter information (BL=10h) and the settings that take effect at the next mode set.
void VideoCall::alternate_select(Registers& r)
{
    const Profile::Video& p = profile_.video;
    const auto set_flag = [&](std::uint16_t field, std::uint8_t bit, bool on) {
        const std::uint8_t v = bda_.byte(field);
        bda_.set_byte(field, static_cast<std::uint8_t>(on ? v | bit : v & ~bit));
    };
    switch (r.bl) {
    case 0x10:
        r.bh = p.monochrome ? 1 : 0;
        r.bl = 0x03; // 256 KB
        r.ch = 0x00;
        r.cl = p.switch_setting;
        return;
    case 0x30: {
        if (r.al > 2) {
            r.al = 0x00;
            return;
        }
        const int flags = bda_.byte(kDisplayFlags) & ~(kFlags200Lines | kFlags400Lines);
        const int lines = r.al == 0 ? kFlags200Lines : r.al == 2 ? kFlags400Lines : 0;
        bda_.set_byte(kDisplayFlags, static_cast<std::uint8_t>(flags | lines));
        break;
    }
    case 0x31: set_flag(kDisplayFlags, kFlagsNoDefaultPalette, r.al == 1); break;
    case 0x33: set_flag(kDisplayFlags, 0x02, r.al == 0); break;
    case 0x34: set_flag(kDisplayInfo, kInfoNoCursorEmulation, r.al == 1); break;
    case 0x20:
    case 0x32: break;
    case 0x36: {
        m_.out8(0x3C4, 0x01);
        const std::uint8_t clocking = m_.in8(0x3C5);
        m_.out8(0x3C5, static_cast<std::uint8_t>(r.al == 1 ? clocking | 0x20 : clocking & ~0x20));
        break;
    }
    default: return;
    }
    r.al = 0x12;
}

} // namespace machine
