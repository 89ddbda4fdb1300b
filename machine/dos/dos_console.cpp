#include "machine/dos/dos_console.h"

#include "machine/bios/data_area.h"
#include "machine/core/core.h"
#include "machine/dos/dos_kernel.h"
#include "machine/dos/dos_layout.h"

namespace machine::dos {

namespace {

constexpr std::uint8_t kCtrlC = 0x03;
constexpr std::uint8_t kBackspace = 0x08;
constexpr std::uint8_t kTab = 0x09;
constexpr std::uint8_t kBell = 0x07;
constexpr std::uint8_t kReturn = 0x0D;
constexpr std::uint8_t kLineFeed = 0x0A;
constexpr std::size_t kLineMax = 128;
// The longest '$' string a call writes before it gives up on finding the end.
constexpr std::uint32_t kStringMax = 0xFFFF;

// The console's line buffer (standard input read by handle): bytes left, next position, the line.
constexpr std::uint16_t kLineLeft = 0x00;
constexpr std::uint16_t kLineNext = 0x01;
constexpr std::uint16_t kLineData = 0x02;

} // namespace

void DosConsole::reset()
{
    RecordView v = kernel_.vars();
    v.set_byte(kernel::kHasPendingScan, 0);
    v.set_byte(kernel::kBreakPending, 0);
    RecordView line = kernel_.core().view(kLineBufferSegment, 0);
    line.set_byte(kLineLeft, 0);
    line.set_byte(kLineNext, 0);
}

void DosConsole::put(std::uint8_t c)
{
    if (c != kTab) return kernel_.put_char(c);
    Core& m = kernel_.core();
    const std::uint8_t page = m.read8(bda::kSegment, bda::kActivePage);
    const auto cursor = static_cast<std::uint16_t>(bda::kCursorPositions + 2 * (page & 7));
    const std::uint8_t column = m.read8(bda::kSegment, cursor);
    for (int n = 8 - column % 8; n > 0; --n) kernel_.put_char(' ');
}

std::uint16_t DosConsole::next_key()
{
    Registers r;
    r.ah = 0x00;
    kernel_.core().interrupt(0x16, r);
    return r.ax;
}

bool DosConsole::key_waiting()
{
    if (kernel_.vars().byte(kernel::kHasPendingScan)) return true;
    Registers r;
    r.ah = 0x01;
    kernel_.core().interrupt(0x16, r);
    return !r.zf();
}

bool DosConsole::break_waiting(const Registers& entry)
{
    RecordView v = kernel_.vars();
    if (v.byte(kernel::kBreakPending)) {
        v.set_byte(kernel::kBreakPending, 0);
        kernel_.ctrl_c(entry);
        return true;
    }
    Registers r;
    r.ah = 0x01;
    kernel_.core().interrupt(0x16, r);
    // 0000h is what the BIOS leaves in the buffer for Ctrl+Break.
    if (r.zf() || (r.al != kCtrlC && r.ax != 0x0000)) return false;
    next_key();
    v.set_byte(kernel::kBreakPending, 0);
    kernel_.ctrl_c(entry);
    return true;
}

std::optional<std::uint8_t> DosConsole::read_char(const Registers& entry, bool check_break)
{
    RecordView v = kernel_.vars();
    if (v.byte(kernel::kHasPendingScan)) {
        v.set_byte(kernel::kHasPendingScan, 0);
        return v.byte(kernel::kPendingScan);
    }
    for (;;) {
        if (check_break && v.byte(kernel::kBreakPending)) {
            v.set_byte(kernel::kBreakPending, 0);
            kernel_.ctrl_c(entry);
            return std::nullopt;
        }
        const std::uint16_t key = next_key();
        if (key == 0x0000) {
            // Ctrl+Break's empty word: only the break itself means something.
            if (check_break) v.set_byte(kernel::kBreakPending, 1);
            continue;
        }
        const auto c = static_cast<std::uint8_t>(key);
        if (c == kCtrlC && check_break) {
            v.set_byte(kernel::kBreakPending, 0);
            kernel_.ctrl_c(entry);
            return std::nullopt;
        }
        if (c == 0x00 || c == 0xE0) {
            v.set_byte(kernel::kPendingScan, static_cast<std::uint8_t>(key >> 8));
            v.set_byte(kernel::kHasPendingScan, 1);
            return std::uint8_t{0x00};
        }
        return c;
    }
}

void DosConsole::read_echo(Registers& r)
{
    const Registers entry = r;
    for (;;) {
        const auto c = read_char(entry, true);
        if (!c) continue;
        if (*c) put(*c);
        r.al = *c;
        return;
    }
}

void DosConsole::write_char(Registers& r)
{
    while (break_waiting(r)) {}
    put(r.dl);
    r.al = r.dl;
}

void DosConsole::direct_io(Registers& r)
{
    if (r.dl != 0xFF) {
        put(r.dl);
        r.al = r.dl;
        return;
    }
    if (!key_waiting()) {
        r.al = 0;
        r.set_zf(true);
        return;
    }
    r.al = *read_char(r, false);
    r.set_zf(false);
}

void DosConsole::read_raw(Registers& r) { r.al = *read_char(r, false); }

void DosConsole::read_no_echo(Registers& r)
{
    const Registers entry = r;
    for (;;) {
        if (const auto c = read_char(entry, true)) {
            r.al = *c;
            return;
        }
    }
}

void DosConsole::write_string(Registers& r)
{
    while (break_waiting(r)) {}
    Core& m = kernel_.core();
    for (std::uint32_t i = 0; i < kStringMax; ++i) {
        const std::uint8_t c = m.read8(r.ds, static_cast<std::uint16_t>(r.dx + i));
        if (c == '$') break;
        put(c);
    }
    r.al = '$';
}

bool DosConsole::edit_line(const Registers& entry, std::vector<std::uint8_t>& line, std::size_t max)
{
    line.clear();
    for (;;) {
        const auto c = read_char(entry, true);
        if (!c) return false;
        if (*c == kReturn) {
            put(kReturn);
            return true;
        }
        if (*c == 0x00) {
            read_char(entry, false); // the scan code of an extended key: no editing keys here
            continue;
        }
        if (*c == kBackspace) {
            if (!line.empty()) {
                line.pop_back();
                for (const std::uint8_t e : {kBackspace, std::uint8_t{' '}, kBackspace}) put(e);
            }
            continue;
        }
        if (line.size() + 1 >= max) {
            put(kBell);
            continue;
        }
        line.push_back(*c);
        put(*c);
    }
}

void DosConsole::read_line(Registers& r)
{
    const Registers entry = r;
    Core& m = kernel_.core();
    RecordView buffer = m.view(r.ds, r.dx);
    const std::uint8_t max = buffer.byte(0);
    if (max == 0) return;
    std::vector<std::uint8_t> line;
    while (!edit_line(entry, line, max)) {}
    for (std::size_t i = 0; i < line.size(); ++i) buffer.set_byte(static_cast<std::uint32_t>(2 + i), line[i]);
    buffer.set_byte(static_cast<std::uint32_t>(2 + line.size()), kReturn);
    buffer.set_byte(1, static_cast<std::uint8_t>(line.size()));
}

void DosConsole::input_status(Registers& r)
{
    while (break_waiting(r)) {}
    r.al = key_waiting() ? 0xFF : 0x00;
}

void DosConsole::flush_then(Registers& r)
{
    kernel_.vars().set_byte(kernel::kHasPendingScan, 0);
    for (int i = 0; i < 64; ++i) {
        Registers k;
        k.ah = 0x01;
        kernel_.core().interrupt(0x16, k);
        if (k.zf()) break;
        next_key();
    }
    switch (r.al) {
    case 0x01: return read_echo(r);
    case 0x06: return direct_io(r);
    case 0x07: return read_raw(r);
    case 0x08: return read_no_echo(r);
    case 0x0A: return read_line(r);
    default: r.al = 0; return;
    }
}

std::vector<std::uint8_t> DosConsole::device_read(const Registers& entry, std::size_t count)
{
    RecordView line = kernel_.core().view(kLineBufferSegment, 0);
    if (line.byte(kLineLeft) == 0) {
        std::vector<std::uint8_t> text;
        while (!edit_line(entry, text, kLineMax - 1)) {}
        put(kLineFeed);
        text.push_back(kReturn);
        text.push_back(kLineFeed);
        for (std::size_t i = 0; i < text.size(); ++i) line.set_byte(static_cast<std::uint32_t>(kLineData + i), text[i]);
        line.set_byte(kLineLeft, static_cast<std::uint8_t>(text.size()));
        line.set_byte(kLineNext, 0);
    }
    std::vector<std::uint8_t> out;
    while (out.size() < count && line.byte(kLineLeft)) {
        const std::uint8_t next = line.byte(kLineNext);
        out.push_back(line.byte(static_cast<std::uint32_t>(kLineData + next)));
        line.set_byte(kLineNext, static_cast<std::uint8_t>(next + 1));
        line.set_byte(kLineLeft, static_cast<std::uint8_t>(line.byte(kLineLeft) - 1));
    }
    return out;
}

void DosConsole::device_write(const Registers& entry, std::span<const std::uint8_t> bytes)
{
    while (break_waiting(entry)) {}
    for (const std::uint8_t c : bytes) put(c);
}

} // namespace machine::dos
