/*
 * Turns screen and keyboard requests into the BIOS and DOS interrupts a .COM program would issue,
 * passing text through buffers in the program's own segment. Screen itself holds just the machine
 * and the PSP segment; cursor, screen contents and waiting keys live in the machine. show() leaves
 * the cursor alone, so ask() places it before DOS reads the line. The text and line buffers are
 * overwritten by the next call.
 */
#include "machine/standins/standin_screen.h"

#include <algorithm>

#include "machine/core/core.h"
#include "machine/dos/dos_layout.h"

namespace machine::standins {

namespace {

constexpr std::uint8_t kNormal = 0x07; // light grey on black

} // namespace

// The PSP holds the segment just past the program's memory, so the difference is in paragraphs:
// 8000h bytes are 800h of them, and a PSP at 1000h needs a top of at least 1800h.
bool Screen::has_room() const
{
    const std::uint16_t top = core_.read16(psp_, dos::psp::kMemoryTop);
    return top > psp_ && top - psp_ >= room::kEnd / 16;
}

void Screen::clear()
{
    Registers r;
    r.ah = 0x06; // scroll up: AL=0 blanks the whole window
    r.al = 0x00;
    r.bh = kNormal;
    r.cx = 0x0000;
    r.dh = kRows - 1;
    // The real last column, one beyond what show() writes, so that nothing is left standing there.
    r.dl = 79;
    core_.interrupt(0x10, r);
    place_cursor(0, 0);
}

void Screen::title(std::string_view name, std::string_view purpose)
{
    clear();
    show(0, std::string(name) + " - " + std::string(purpose));
    show(1, std::string(kWidth, '\xC4'));
}

void Screen::show(int row, std::string_view text)
{
    std::string line(text.substr(0, kWidth));
    // Padding to the full width wipes what a longer text left on the row, and keeps the buffer at
    // 79 bytes, well below kLine.
    line.resize(kWidth, ' ');
    for (std::size_t i = 0; i < line.size(); ++i)
        core_.write8(psp_, static_cast<std::uint16_t>(room::kText + i), static_cast<std::uint8_t>(line[i]));
    Registers r;
    r.ah = 0x13;
    r.al = 0x00; // attribute in BL, the cursor left where it was
    r.bh = 0;
    r.bl = kNormal;
    r.cx = static_cast<std::uint16_t>(line.size());
    r.dh = static_cast<std::uint8_t>(row);
    r.dl = 0;
    r.es = psp_;
    r.bp = room::kText;
    core_.interrupt(0x10, r);
}

std::string Screen::ask(int row, std::string_view prompt, std::uint8_t max_chars)
{
    show(row, prompt);
    place_cursor(row, static_cast<int>(std::min<std::size_t>(prompt.size(), kWidth)));
    // DOS counts the Enter in the buffer's size, so 10 characters need 11 here. Up to 253
    // characters fit below kData with the two leading bytes and the Enter.
    core_.write8(psp_, room::kLine, static_cast<std::uint8_t>(max_chars + 1)); // with the Enter
    core_.write8(psp_, room::kLine + 1, 0);
    Registers r;
    r.ah = 0x0A;
    r.ds = psp_;
    r.dx = room::kLine;
    core_.interrupt(0x21, r);
    const std::uint8_t length = std::min(core_.read8(psp_, room::kLine + 1), max_chars);
    std::string typed;
    for (std::uint8_t i = 0; i < length; ++i)
        typed.push_back(static_cast<char>(core_.read8(psp_, static_cast<std::uint16_t>(room::kLine + 2 + i))));
    return typed;
}

std::uint16_t Screen::read_key()
{
    Registers r;
    r.ah = 0x00;
    core_.interrupt(0x16, r);
    return r.ax;
}

std::optional<std::uint16_t> Screen::take_key()
{
    Registers look;
    // AH=01h only looks and sets ZF when no key waits; the key stays in the buffer, so read_key()
    // then takes it without waiting.
    look.ah = 0x01;
    core_.interrupt(0x16, look);
    if (look.zf()) return std::nullopt;
    return read_key();
}

void Screen::place_cursor(int row, int column)
{
    Registers r;
    r.ah = 0x02;
    r.bh = 0;
    r.dh = static_cast<std::uint8_t>(row);
    r.dl = static_cast<std::uint8_t>(column);
    core_.interrupt(0x10, r);
}

std::string hex(std::uint32_t value, int digits)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out(static_cast<std::size_t>(digits), '0');
    // Filled from the right, so digits that do not fit are lost at the top: 1ABh in two digits
    // gives "AB".
    for (int i = digits - 1; i >= 0; --i, value >>= 4) out[static_cast<std::size_t>(i)] = kDigits[value & 0xF];
    return out;
}

// Works on physical addresses. Segment 1FB0h, offset 0400h and 200h bytes start at 1FF00h and
// would cross 20000h, so the buffer moves there and the result is 0500h. One move is enough, as a
// buffer too long for a page cannot fit below kEnd either.
std::optional<std::uint16_t> dma_buffer(std::uint16_t segment, std::uint16_t from, std::uint32_t bytes)
{
    const std::uint32_t base = static_cast<std::uint32_t>(segment) << 4;
    std::uint32_t at = base + from;
    // A buffer that would cross a page starts at the page instead.
    if ((at & 0xFFFF) + bytes > 0x10000) at = (at | 0xFFFF) + 1;
    if (at + bytes > base + room::kEnd) return std::nullopt;
    return static_cast<std::uint16_t>(at - base);
}

} // namespace machine::standins
