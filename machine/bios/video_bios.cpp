#include "machine/bios/video_bios.h"

#include <algorithm>

#include "machine/bios/bios.h"
#include "machine/bios/data_area.h"
#include "machine/bios/video_call.h"
#include "machine/bios/video_surface.h"
#include "machine/core/core.h"
#include "machine/devices/video.h"

namespace machine {

namespace {

using video_modes::Layout;

constexpr std::uint32_t kColourText = 0xB8000;
constexpr std::uint32_t kMonoText = 0xB0000;
constexpr Nanos kBeepTime = 250 * kMillisecond;
constexpr std::uint16_t kBeepDivisor = 1331; // about 896 Hz

// 40:87 and 40:89 as the power-on start leaves them: 256 KB on the adapter, colour (or monochrome) display
// active, 400 scan lines for text.
constexpr std::uint8_t kDisplayInfoAtStart = 0x60;
constexpr std::uint8_t kDisplayFlagsAtStart = 0x11;

} // namespace

VideoCall::VideoCall(Bios& bios)
    : m_(bios.core()), video_(bios.devices().video), profile_(bios.profile()), mem_(m_.memory()),
      bda_(m_.memory(), bda::kBase)
{
}

const video_modes::Mode& VideoCall::mode()
{
    if (const auto* m = video_modes::find(mode_number() & 0x7F)) return *m;
    // A mode byte the BIOS never set (a program wrote it): go on as the text mode of the same shape.
    if (crtc_port() == 0x3B4) return *video_modes::find(0x07);
    return *video_modes::find(columns() == 40 ? 0x01 : 0x03);
}

VideoCall::Cursor VideoCall::cursor(int page)
{
    const std::uint16_t at = bda_.word(static_cast<std::uint32_t>(bda::kCursorPositions + 2 * (page & 7)));
    return {at >> 8, at & 0xFF};
}

void VideoCall::set_cursor(int page, Cursor at)
{
    bda_.set_word(static_cast<std::uint32_t>(bda::kCursorPositions + 2 * (page & 7)),
                  static_cast<std::uint16_t>((at.row & 0xFF) << 8 | (at.column & 0xFF)));
    if (page != active_page() || video_modes::is_graphics(mode())) return;
    const int location = bda_.word(bda::kVideoPageOffset) / 2 + at.row * columns() + at.column;
    crtc_write(0x0E, static_cast<std::uint8_t>(location >> 8));
    crtc_write(0x0F, static_cast<std::uint8_t>(location));
}

std::uint32_t VideoCall::text_base(int page)
{
    const std::uint32_t base = crtc_port() == 0x3B4 ? kMonoText : kColourText;
    return base + static_cast<std::uint32_t>(page) * page_size();
}

// --- the adapter's ports -------------------------------------------------------------------------------------

void VideoCall::crtc_write(std::uint8_t index, std::uint8_t value)
{
    m_.out16(crtc_port(), static_cast<std::uint16_t>(index | value << 8));
}

std::uint8_t VideoCall::crtc_read(std::uint8_t index)
{
    m_.out8(crtc_port(), index);
    return m_.in8(static_cast<std::uint16_t>(crtc_port() + 1));
}

// Each attribute access starts from a known flip-flop state and hands the palette back to the display after.
void VideoCall::attr_write(std::uint8_t index, std::uint8_t value)
{
    m_.in8(static_cast<std::uint16_t>(crtc_port() + 6));
    m_.out8(0x3C0, index);
    m_.out8(0x3C0, value);
    m_.out8(0x3C0, 0x20);
}

std::uint8_t VideoCall::attr_read(std::uint8_t index)
{
    m_.in8(static_cast<std::uint16_t>(crtc_port() + 6));
    m_.out8(0x3C0, index);
    const std::uint8_t v = m_.in8(0x3C1);
    m_.in8(static_cast<std::uint16_t>(crtc_port() + 6));
    m_.out8(0x3C0, 0x20);
    return v;
}

void VideoCall::ext_write(std::uint8_t index, std::uint8_t value)
{
    m_.out16(static_cast<std::uint16_t>(crtc_port() + 2), static_cast<std::uint16_t>(index | value << 8));
}

std::uint8_t VideoCall::ext_read(std::uint8_t index)
{
    m_.out8(static_cast<std::uint16_t>(crtc_port() + 2), index);
    return m_.in8(static_cast<std::uint16_t>(crtc_port() + 3));
}

void VideoCall::dac_write(std::uint8_t index, std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    m_.out8(0x3C8, index);
    m_.out8(0x3C9, red);
    m_.out8(0x3C9, green);
    m_.out8(0x3C9, blue);
}

// --- the services --------------------------------------------------------------------------------------------

void VideoCall::dispatch(Registers& r)
{
    const video_modes::Mode& m = mode();
    const auto page_or_active = [&](std::uint8_t page) { return page < m.pages ? page : active_page(); };
    switch (r.ah) {
    case 0x00: set_mode(r.al); break;
    case 0x01: set_cursor_shape(r.cx); break;
    case 0x02:
        if (r.bh < 8) set_cursor(r.bh, {r.dh, r.dl});
        break;
    case 0x03: {
        const Cursor c = cursor(r.bh & 7);
        r.dh = static_cast<std::uint8_t>(c.row);
        r.dl = static_cast<std::uint8_t>(c.column);
        r.cx = bda_.word(bda::kCursorShape);
        break;
    }
    case 0x05: set_page(r.al); break;
    case 0x06:
    case 0x07: scroll(r, r.ah == 0x06); break;
    case 0x08: read_char(r); break;
    case 0x09:
    case 0x0A: write_chars(page_or_active(r.bh), r.al, r.bl, r.cx, r.ah == 0x09); break;
    case 0x0B: background(r); break;
    case 0x0C:
        if (video_modes::is_graphics(m)) VideoSurface(m_, video_, m, page_or_active(r.bh)).set_dot(r.cx, r.dx, r.al);
        break;
    case 0x0D:
        if (video_modes::is_graphics(m)) r.al = VideoSurface(m_, video_, m, page_or_active(r.bh)).dot(r.cx, r.dx);
        break;
    case 0x0E: teletype(page_or_active(r.bh), r.al, r.bl, false); break;
    case 0x0F:
        r.al = static_cast<std::uint8_t>(mode_number() | (bda_.byte(0x87) & 0x80));
        r.ah = static_cast<std::uint8_t>(columns());
        r.bh = active_page();
        break;
    case 0x10: palette_service(r); break;
    case 0x11: character_generator(r); break;
    case 0x12: alternate_select(r); break;
    case 0x13: write_string(r); break;
    case 0x1A:
        if (r.al == 0x00) {
            r.bl = profile_.video.monochrome ? 0x07 : 0x08; // analog monochrome or colour display
            r.bh = 0x00;
            r.al = 0x1A;
        } else if (r.al == 0x01) {
            r.al = 0x1A;
        }
        break;
    default: maker_service(r); break;
    }
}

// AH=01h: with cursor emulation on, a shape given in the older adapter's 8-line cell is scaled to the taller cell.
void VideoCall::set_cursor_shape(std::uint16_t shape)
{
    bda_.set_word(bda::kCursorShape, shape);
    int start = shape >> 8 & 0x3F;
    int end = shape & 0x1F;
    const int height = std::max<int>(1, bda_.word(bda::kCharacterHeight));
    const bool emulate = !(bda_.byte(0x87) & 0x01) && !video_modes::is_graphics(mode());
    if (emulate && !(start & 0x20) && start <= 7 && end <= 7 && height > 8) {
        start = start * height / 8;
        end = (end + 1) * height / 8 - 1;
    }
    crtc_write(0x0A, static_cast<std::uint8_t>(start));
    crtc_write(0x0B, static_cast<std::uint8_t>(end));
}

void VideoCall::set_page(std::uint8_t page)
{
    const video_modes::Mode& m = mode();
    if (page >= m.pages) return;
    const auto offset = static_cast<std::uint16_t>(page * page_size());
    bda_.set_byte(bda::kActivePage, page);
    bda_.set_word(bda::kVideoPageOffset, offset);
    const std::uint16_t start = video_modes::is_graphics(m) ? offset : static_cast<std::uint16_t>(offset / 2);
    crtc_write(0x0C, static_cast<std::uint8_t>(start >> 8));
    crtc_write(0x0D, static_cast<std::uint8_t>(start));
    set_cursor(page, cursor(page));
}

void VideoCall::scroll(Registers& r, bool up)
{
    const int bottom = std::min<int>(r.dh, rows() - 1);
    const int right = std::min<int>(r.dl, columns() - 1);
    if (r.ch > bottom || r.cl > right) return;
    scroll_page(active_page(), r.ch, r.cl, bottom, right, r.al, up, r.bh);
}

void VideoCall::scroll_page(int page, int top, int left, int bottom, int right, int lines, bool up, std::uint8_t fill)
{
    const int height = bottom - top + 1;
    const int n = lines == 0 || lines > height ? height : lines;
    const video_modes::Mode& m = mode();
    if (video_modes::is_graphics(m)) {
        VideoSurface s(m_, video_, m, page);
        for (int i = 0; i < height - n; ++i) {
            const int to = up ? top + i : bottom - i;
            s.copy_cells(to, up ? to + n : to - n, left, right);
        }
        for (int i = 0; i < n; ++i) s.fill_cells(up ? bottom - i : top + i, left, right, fill);
        return;
    }
    const std::uint32_t base = text_base(page);
    const auto cell = [&](int row) { return base + static_cast<std::uint32_t>((row * columns() + left) * 2); };
    const auto width = static_cast<std::uint32_t>((right - left + 1) * 2);
    for (int i = 0; i < height - n; ++i) {
        const int to = up ? top + i : bottom - i;
        mem_.copy(cell(to), cell(up ? to + n : to - n), width);
    }
    const std::uint8_t blank[2] = {0x20, fill};
    for (int i = 0; i < n; ++i) mem_.fill_pattern(cell(up ? bottom - i : top + i), width, blank);
}

void VideoCall::read_char(Registers& r)
{
    const video_modes::Mode& m = mode();
    const int page = r.bh < m.pages ? r.bh : active_page();
    const Cursor c = cursor(page);
    if (video_modes::is_graphics(m)) {
        r.al = VideoSurface(m_, video_, m, page).read_char(c.row, c.column);
        r.ah = 0;
        return;
    }
    r.ax = mem_.read16(text_base(page) + static_cast<std::uint32_t>((c.row * columns() + c.column) * 2));
}

// AH=09h and 0Ah: `count` cells from the cursor on, running on into the next rows and stopping at the end of the
// page; the cursor stays.
void VideoCall::write_chars(int page, std::uint8_t code, std::uint8_t attribute, int count, bool with_attribute)
{
    const video_modes::Mode& m = mode();
    const Cursor c = cursor(page);
    const int cols = columns();
    const int start = c.row * cols + c.column;
    const int n = std::clamp(rows() * cols - start, 0, count);
    if (video_modes::is_graphics(m)) {
        VideoSurface s(m_, video_, m, page);
        for (int i = 0; i < n; ++i) s.draw_char((start + i) / cols, (start + i) % cols, code, attribute);
        return;
    }
    const std::uint32_t at = text_base(page) + static_cast<std::uint32_t>(start * 2);
    if (with_attribute) {
        const std::uint8_t cell[2] = {code, attribute};
        mem_.fill_pattern(at, static_cast<std::uint32_t>(n * 2), cell);
    } else {
        for (int i = 0; i < n; ++i) mem_.write8(at + static_cast<std::uint32_t>(i * 2), code);
    }
}

// AH=0Eh: one character at the cursor, which moves on; carriage return, line feed, backspace and bell act, and a
// line feed or a full last row scrolls the page up, the new row taking the attribute of the cell the cursor was on.
void VideoCall::teletype(int page, std::uint8_t code, std::uint8_t attribute, bool with_attribute)
{
    const Cursor before = cursor(page);
    Cursor c = before;
    const int cols = columns(), last_row = rows() - 1;
    switch (code) {
    case 0x07: beep(); return;
    case 0x08:
        if (c.column > 0) --c.column;
        break;
    case 0x0A: ++c.row; break;
    case 0x0D: c.column = 0; break;
    default:
        write_chars(page, code, attribute, 1, with_attribute);
        if (++c.column >= cols) {
            c.column = 0;
            ++c.row;
        }
        break;
    }
    if (c.row > last_row) {
        std::uint8_t fill = 0;
        if (!video_modes::is_graphics(mode())) {
            const int column = std::min(before.column, cols - 1);
            fill = mem_.read8(text_base(page) + static_cast<std::uint32_t>((last_row * cols + column) * 2 + 1));
        }
        scroll_page(page, 0, 0, last_row, cols - 1, 1, true, fill);
        c.row = last_row;
    }
    set_cursor(page, c);
}

// AH=13h: AL bit 0 leaves the cursor behind the text, bit 1 takes the attributes from the string.
void VideoCall::write_string(Registers& r)
{
    if (r.al > 3) return;
    const int page = r.bh & 7;
    const Cursor saved = cursor(page);
    set_cursor(page, {r.dh, r.dl});
    const bool attributes = r.al & 2;
    std::uint16_t at = r.bp;
    for (std::uint16_t i = 0; i < r.cx; ++i) {
        const std::uint8_t code = mem_.read8(mem_.real(r.es, at++));
        const std::uint8_t attribute = attributes ? mem_.read8(mem_.real(r.es, at++)) : r.bl;
        const bool control = code == 0x07 || code == 0x08 || code == 0x0A || code == 0x0D;
        teletype(page, code, attribute, !control);
    }
    if (!(r.al & 1)) set_cursor(page, saved);
}

// The speaker through timer channel 2, with interrupts on so the clock keeps its ticks meanwhile.
void VideoCall::beep()
{
    m_.out8(0x43, 0xB6);
    m_.out8(0x42, static_cast<std::uint8_t>(kBeepDivisor));
    m_.out8(0x42, static_cast<std::uint8_t>(kBeepDivisor >> 8));
    const std::uint8_t port_b = m_.in8(0x61);
    m_.out8(0x61, static_cast<std::uint8_t>(port_b | 0x03));
    m_.cpu().sti();
    m_.wait(kBeepTime);
    m_.out8(0x61, port_b);
}

// The maker's functions: the display type, the attribute mode, the 16 palette registers of the 640 x 400 colour
// mode, the cursor position, the double-byte display state and query, and the output the panel controller drives.
void VideoCall::maker_service(Registers& r)
{
    const Profile::Video& p = profile_.video;
    const auto palette_at = [&](std::uint8_t i) { return mem_.real(r.es, static_cast<std::uint16_t>(r.dx + i)); };
    switch (r.ah) {
    case 0x5F:
        if (r.al == 0x50) {
            r.dl = ext_read(Video::kExtOutputSelect);
            r.ax = 0x005F;
        } else if (r.al == 0x51) {
            if (r.bl > 2) {
                r.ax = 0x015F;
                break;
            }
            constexpr std::uint8_t kOutputs[] = {0x0A, 0x02, 0x08}; // both, LCD, external CRT
            ext_write(Video::kExtOutputSelect, kOutputs[r.bl]);
            r.ax = 0x005F;
        }
        break;
    case 0x70: r.al = p.display_type; break;
    case 0x71: crtc_write(0x12, static_cast<std::uint8_t>((crtc_read(0x12) & 0xF0) | (r.al & 0x0F))); break;
    case 0x72:
        if (r.al == 0x75) {
            for (std::uint8_t i = 0; i < 16; ++i) mem_.write8(palette_at(i), attr_read(i));
        } else {
            r.al = p.display_type;
        }
        break;
    case 0x73:
        if (r.al == 0x75)
            for (std::uint8_t i = 0; i < 16; ++i) attr_write(i, mem_.read8(palette_at(i)));
        break;
    case 0x74: {
        const Cursor c = cursor(active_page());
        r.dh = static_cast<std::uint8_t>(c.row);
        r.dl = static_cast<std::uint8_t>(c.column);
        break;
    }
    case 0x82:
        if (r.al != 0x03) break;
        if (r.bl == 0xFF) {
            r.dx = static_cast<std::uint16_t>(ext_read(Video::kExtStateLow) | ext_read(Video::kExtStateHigh) << 8);
        } else if (r.bl == 0x02) {
            ext_write(Video::kExtStateLow, r.dl);
            ext_write(Video::kExtStateHigh, r.dh);
        }
        break;
    case 0x85: break; // the double-byte query (AL=00h) answers AL=0: every cell holds a single-byte character
    default: break;
    }
}

// --- installation --------------------------------------------------------------------------------------------

VideoBios::VideoBios(Bios& bios) : bios_(bios) {}

void VideoBios::install()
{
    Core& m = bios_.core();
    Bios& bios = bios_;
    bios_.install_interrupt(0x10, "video services", [&bios](Registers& r) { VideoCall(bios).dispatch(r); });
    const Profile::Video& p = bios_.profile().video;
    RecordView bda(m.memory(), bda::kBase);
    const int equipment = (bda.word(bda::kEquipment) & ~0x0030) | (p.monochrome ? 0x30 : 0x20);
    bda.set_word(bda::kEquipment, static_cast<std::uint16_t>(equipment));
    bda.set_byte(0x87, static_cast<std::uint8_t>(kDisplayInfoAtStart | (p.monochrome ? 0x02 : 0)));
    bda.set_byte(0x88, static_cast<std::uint8_t>(0xF0 | p.switch_setting));
    bda.set_byte(0x89, kDisplayFlagsAtStart);
    VideoCall(bios_).set_mode(p.monochrome ? 0x07 : 0x03);
}

} // namespace machine
