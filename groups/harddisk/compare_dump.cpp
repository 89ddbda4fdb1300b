/*
 * Turns a mismatch between the write and read buffers into the sub-test's error, with an optional
 * paged hex view on the way. The comparison fills the shared request state first, then the dump
 * runs if it was asked for, and the error stub comes last. The dump borrows the text screen: it
 * copies it aside, draws pages through DOS output, reads keys through the BIOS and copies the
 * screen back before returning.
 */
#include "groups/harddisk/compare_dump.h"

#include <array>
#include <string>
#include <vector>

#include "framework/image/variables.h"
#include "framework/screen/screen_calls.h"
#include "groups/harddisk/harddisk_texts.h"
#include "groups/harddisk/request_engine.h"
#include "groups/harddisk/work_buffers.h"

namespace groups::harddisk {

namespace {

constexpr std::uint32_t kTextScreen = 0xB8000;
constexpr std::uint16_t kLineBytes = 24, kDumpLines = 22, kGroupBytes = 8;

std::string hex(unsigned value, int digits)
{
    static const char kDigits[] = "0123456789ABCDEF";
    std::string s(static_cast<std::size_t>(digits), '0');
    // Fills from the right, one nibble a turn, so the width is fixed: 100 in four digits gives
    // 0064, and digits beyond the width are dropped.
    for (int i = digits - 1; i >= 0; --i, value >>= 4) s[static_cast<std::size_t>(i)] = kDigits[value & 0x0F];
    return s;
}

std::string decimal(unsigned value, int digits)
{
    std::string s(static_cast<std::size_t>(digits), '0');
    for (int i = digits - 1; i >= 0; --i, value /= 10) s[static_cast<std::size_t>(i)] = static_cast<char>('0' + value % 10);
    return s;
}

// MS-DOS's output to the standard output handle (INT 21H AH=40h), a line at a time from the text record's
// room: every byte shown as it is, a '$' too.
void put(Module& m, const std::string& text)
{
    State s(m);
    const std::uint16_t at = s.image_offset(var::kText);
    s.v.set_text(var::kText, text.substr(0, var::kTextMax + 6));
    machine::Registers r = m.program().regs();
    r.ah = 0x40;
    r.bx = 1;
    r.cx = static_cast<std::uint16_t>(text.size());
    r.dx = at;
    m.program().interrupt(0x21, r);
}

// One line: the offset in the sector, three groups of eight bytes in hex and the 24 characters (control
// characters as blanks). A full line is 80 columns, so the next one starts on the next row by itself.
std::string dump_line(std::uint16_t offset, const std::uint8_t* bytes, std::uint16_t count)
{
    std::string line = hex(offset, 4);
    line.reserve(82);
    for (std::uint16_t g = 0; g < 3; ++g) {
        line += ' ';
        // Places past `count` become two blanks each, which keeps the text at column 56 on a short
        // last line.
        for (std::uint16_t i = g * kGroupBytes; i < (g + 1) * kGroupBytes; ++i)
            line += i < count ? hex(bytes[i], 2) : "  ";
    }
    line += ' ';
    for (std::uint16_t i = 0; i < count; ++i) line += bytes[i] < 0x20 ? ' ' : static_cast<char>(bytes[i]);
    return count < kLineBytes ? line + "\r\n" : line;
}

// Waits for a key and returns its ASCII code; a key without one, such as an arrow, gives 0.
std::uint8_t read_key(Module& m)
{
    machine::Registers r;
    r.ah = 0x00;
    m.program().interrupt(0x16, r);
    return r.al;
}

void show_page(Module& m, unsigned sector, std::uint16_t offset)
{
    State s(m);
    framework::screen::clear_screen(m.program());
    const unsigned first = s.get(var::kSector);
    // `offset` counts from the start of the compared data, not of the page: 1124 gives error
    // sector 1124 / 512 + 1 = 3 and addr 1124 % 512 = 100, shown as 0064. It stays the same on
    // every page.
    put(m, "** CYLINDER = " + decimal(s.cylinder(), 4) + ",HEAD = " + decimal(s.get(var::kHead), 2) +
                       ",SECTOR = " + decimal(sector, 2) + " ** [ ERROR SECTOR = " + decimal(offset / kSectorBytes + 1u, 2) +
                       " (addr = " + hex(offset % kSectorBytes, 4) + ") ]\r\n");
    std::array<std::uint8_t, kSectorBytes> data{};
    // The buffer begins with the request's first sector, so the page is found by its distance from
    // `first`, not by its sector number.
    const auto from = static_cast<std::uint16_t>(read_buffer(m) + kSectorBytes * (sector - first));
    m.machine().memory().read_block(work_address(m, from), data);
    // 21 full lines cover 504 bytes; the 22nd takes the remaining 8, hence the minimum.
    for (std::uint16_t line = 0; line < kDumpLines; ++line) {
        const auto at = static_cast<std::uint16_t>(line * kLineBytes);
        put(m, dump_line(at, data.data() + at, static_cast<std::uint16_t>(std::min<unsigned>(kLineBytes, kSectorBytes - at))));
    }
    put(m, std::string(text::kDumpKeys));
}

} // namespace

void compare_or_fail(Module& m, std::uint16_t length)
{
    const std::optional<Difference> d = compare_buffers(m, length);
    if (!d) return;
    State s(m);
    s.put(var::kFailingSector, d->offset / kSectorBytes + 1u);
    s.put(var::kStatus, kCompareError);
    s.put(var::kWriteData, d->written);
    s.put(var::kReadData, d->read);
    s.put(var::kRetriesLeft, 0);
    if (m.program().vars().byte(framework::vars::kCompareDumpAnswer) == '2') dump_read_data(m, d->offset);
    hdd_error(m);
}

void dump_read_data(Module& m, std::uint16_t offset)
{
    State s(m);
    machine::Memory& memory = m.machine().memory();
    const std::uint32_t saved = s.v.base() + var::kScreen;
    // Must come before the first page, which clears the screen.
    memory.copy(saved, kTextScreen, var::kScreenBytes);
    const unsigned first = s.get(var::kSector), last = first + s.get(var::kCount) - 1u;
    unsigned sector = first;
    for (;;) {
        show_page(m, sector, offset);
        const std::uint8_t key = read_key(m);
        if (key == '3') break;
        // Paging stops at both ends instead of wrapping, and any key other than 2 or 3 moves
        // forward.
        if (key == '2') sector = sector > first ? sector - 1 : first;
        else sector = sector < last ? sector + 1 : last;
    }
    memory.copy(kTextScreen, saved, var::kScreenBytes);
    // Set only after the loop, since each page reads this field as the first sector of the buffer.
    s.put(var::kSector, 1);
}

} // namespace groups::harddisk
