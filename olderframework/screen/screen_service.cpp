/*
 * Answers INT 51H: service_entry() notes whether the caller is the program itself, picks a
 * function by AH and afterwards gives back every general register but AX and CX, which carry
 * results. The foreign flag it sets lasts for that one call and decides where typed text is read
 * from and how Ctrl+Break is reported. The small conversions between text and numbers sit here
 * beside the drawing of records and the key wait, which the menu and the line input share.
 */
#include "olderframework/screen/screen_service.h"

#include "olderframework/program/old_program.h"
#include "olderframework/screen/bios_calls.h"
#include "olderframework/screen/screen_state.h"

namespace olderframework::screen {

namespace {

machine::RecordView state(OldProgram& p) { return p.data(data::kEditState); }

void set_border_color(OldProgram& p, machine::Registers& r)
{
    machine::Registers v = p.regs();
    v.ah = 0x0B;
    v.bh = 0;
    v.bl = r.bl;
    p.interrupt(0x10, v);
}

// Works for digits and for letters of either case, and expects a hex digit. 'a' (61h) is masked to
// 41h, less 7 is 3Ah, and the low half is 0Ah; '7' (37h) is masked straight to 7.
std::uint8_t hex_nibble(std::uint8_t c)
{
    std::uint8_t v = c & 0x4F;
    if (v >= 10) v = static_cast<std::uint8_t>((v - 7) & 0x0F);
    return v;
}

// Only the low half of the value counts, so a caller may pass a whole byte.
char hex_char(std::uint8_t v)
{
    v &= 0x0F;
    return static_cast<char>(v < 10 ? '0' + v : 'A' + v - 10);
}

// Where the own caller's typed text is, or the foreign caller's ES:DI and CX; the count clamped to the buffer.
struct Text {
    std::uint16_t segment, offset, length;
};
Text typed_text(OldProgram& p, const machine::Registers& r)
{
    if (foreign(p)) return {r.es, r.di, r.cx};
    const std::uint16_t length = p.data(data::kInputLength).word(0);
    // FFFFh is the mark of an abandoned input, not a length, and is read as an empty text.
    return {p.data_segment(), data::kInputText, static_cast<std::uint16_t>(length == 0xFFFF ? 0 : length)};
}

void hex_input_to_bytes(OldProgram& p, machine::Registers& r)
{
    const Text t = typed_text(p, r);
    machine::RecordView from = p.machine().view(t.segment, t.offset);
    machine::RecordView to = p.machine().view(r.ds, r.bx);
    // Digits are taken in pairs and a last odd one is left out: "1A2" stores the single byte 1Ah.
    for (std::uint32_t i = 0; i + 1 < t.length; i += 2) {
        to.set_byte(i / 2u, static_cast<std::uint8_t>(hex_nibble(from.byte(i)) << 4 | hex_nibble(from.byte(i + 1u))));
    }
}

// Writes two characters for each of the CX bytes and no ending zero, so DS:DX needs room for twice
// CX.
void bytes_to_hex_text(OldProgram& p, machine::Registers& r)
{
    machine::RecordView from = p.machine().view(r.ds, r.bx);
    machine::RecordView to = p.machine().view(r.ds, r.dx);
    for (std::uint16_t i = 0; i < r.cx; ++i) {
        const std::uint8_t b = from.byte(i);
        to.set_byte(2u * i, static_cast<std::uint8_t>(hex_char(b >> 4)));
        to.set_byte(2u * i + 1, static_cast<std::uint8_t>(hex_char(b)));
    }
}

void decimal_input_to_number(OldProgram& p, machine::Registers& r)
{
    const Text t = typed_text(p, r);
    machine::RecordView from = p.machine().view(t.segment, t.offset);
    std::uint16_t value = 0;
    // The low half of an ASCII digit is its value. The sum is kept to 16 bits, so "65537" gives 1.
    for (std::uint16_t i = 0; i < t.length; ++i) value = static_cast<std::uint16_t>(value * 10 + (from.byte(i) & 0x0F));
    r.ax = value;
}

// Always five digits, with leading zeros and no ending zero: 42 becomes "00042".
void number_to_decimal_text(OldProgram& p, machine::Registers& r)
{
    machine::RecordView to = p.machine().view(r.ds, r.bx);
    std::uint16_t n = r.dx;
    static constexpr std::uint16_t kDivisors[] = {10000, 1000, 100, 10};
    for (int i = 0; i < 4; ++i) {
        to.set_byte(static_cast<std::uint32_t>(i), static_cast<std::uint8_t>('0' + n / kDivisors[i]));
        n %= kDivisors[i];
    }
    to.set_byte(4, static_cast<std::uint8_t>('0' + n));
}

// Writes CX blanks with the BIOS teletype function, which moves the cursor on by itself, so one
// set_cursor is enough.
void clear_area(OldProgram& p, machine::Registers& r)
{
    bios::set_cursor(p, r.dh, r.dl);
    std::uint16_t count = r.cx;
    const std::uint16_t equipment = p.machine().view(0x40, 0x10).word(0);
    if (((equipment >> 4) & 3) == 1) count /= 2; // 40-column colour at start
    for (std::uint16_t i = 0; i < count; ++i) {
        machine::Registers t = p.regs();
        t.ah = 0x0E;
        t.al = ' ';
        t.bh = 0;
        p.interrupt(0x10, t);
    }
}

void clear_screen(OldProgram& p)
{
    bios::set_mode(p, p.vars().byte(vars::kVideoMode));
    // Setting the mode clears the screen but also brings the cursor back, so hiding it has to come
    // second.
    bios::set_cursor_shape(p, bios::kCursorHidden);
}

// The tick count at or past `target`, counted as ticks passed since `start`, so that midnight's reset of the
// count does not end the wait early or hold it for a day.
void wait_ticks(OldProgram& p, std::uint16_t count)
{
    constexpr std::uint32_t kDay = 0x1800B0;
    const std::uint32_t start = bios::ticks(p);
    for (;;) {
        const std::uint32_t now = bios::ticks(p);
        // If the wait starts 8 ticks before midnight and the count now reads 2, adding a day gives
        // 10 ticks passed.
        const std::uint32_t passed = now >= start ? now - start : now + kDay - start;
        if (passed >= count) return;
        p.machine().timed_wait(0);
    }
}

} // namespace

// Meaningful only while a service call runs, since service_entry() sets the flag on the way in and
// clears it on the way out.
bool foreign(OldProgram& p) { return state(p).byte(screen_state::kForeign) != 0; }

void hand_break_flag(OldProgram& p, machine::Registers& r, bool clear)
{
    r.ah = p.vars().byte(vars::kBreakFlag);
    if (clear) p.vars().set_byte(vars::kBreakFlag, 0);
}

// The returned offset lets a caller walk a list: a record at 200h with a text of 5 characters
// gives 209h. The limit on the length stops the search when no zero turns up.
std::uint16_t draw_record(OldProgram& p, std::uint16_t segment, std::uint16_t offset)
{
    machine::RecordView rec = p.machine().view(segment, offset);
    const std::uint8_t row = rec.byte(0), column = rec.byte(1), attribute = rec.byte(2);
    std::uint16_t length = 0;
    while (rec.byte(3u + length) != 0 && length < 0x1000) ++length;
    bios::write_string(p, segment, static_cast<std::uint16_t>(offset + 3), length, row, column, attribute);
    return static_cast<std::uint16_t>(offset + 3 + length + 1);
}

void show_records(OldProgram& p, machine::Registers& r)
{
    std::uint16_t at = r.bx;
    // The '$' ends the list, and the guard ends it after 1024 records if there is none.
    for (int guard = 0; guard < 0x400 && p.machine().view(r.ds, at).byte(0) != '$'; ++guard)
        at = draw_record(p, r.ds, at);
    if (foreign(p)) hand_break_flag(p, r, true);
}

// Waiting keys go first, the break flag second. The flag is not cleared here, so the caller has to
// do it, or its next wait ends in Esc again.
std::uint16_t next_key(OldProgram& p)
{
    for (;;) {
        if (bios::key_waiting(p)) return bios::read_key(p);
        if (p.vars().byte(vars::kBreakFlag)) return key::kEsc;
    }
}

void service_entry(OldProgram& p, machine::Registers& r)
{
    // An interrupt starts with further interrupts off. The key and tick waits below need the
    // keyboard and the timer, and would never end without this.
    p.machine().cpu().sti();
    const bool is_foreign = r.cs != p.code_segment();
    state(p).set_byte(screen_state::kForeign, is_foreign ? 1 : 0);
    const machine::Registers saved = r;
    switch (r.ah) {
    case 0x00: show_records(p, r); break;
    case 0x01: set_border_color(p, r); break;
    case 0x02: input_line(p, r); break;
    case 0x03: r.al = hex_nibble(r.al); break;
    case 0x04: hex_input_to_bytes(p, r); break;
    case 0x05: r.al = static_cast<std::uint8_t>(hex_char(r.al)); break;
    case 0x06: bytes_to_hex_text(p, r); break;
    case 0x07: decimal_input_to_number(p, r); break;
    case 0x08: number_to_decimal_text(p, r); break;
    case 0x09: clear_area(p, r); break;
    case 0x0A: clear_screen(p); break;
    // A plain query, which leaves the flag set for whoever acts on it.
    case 0x0B: r.ah = p.vars().byte(vars::kBreakFlag); break;
    case 0x0C: p.vars().set_byte(vars::kBreakLock, r.al); break;
    case 0x0E: wait_ticks(p, r.bx); break;
    case 0x10: menu_select(p, r); break;
    case 0x11: window(p, r); break;
    default: break; // 0Dh, 0Fh and every number past the service's: nothing
    }
    // AX and CX are left out on purpose of the restore: results such as the menu's choice and the
    // input's length return in them.
    r.bx = saved.bx;
    r.dx = saved.dx;
    r.si = saved.si;
    r.di = saved.di;
    r.bp = saved.bp;
    r.ds = saved.ds;
    r.es = saved.es;
    // Helpers called outside the service, such as draw_record(), then see the program as the
    // caller.
    state(p).set_byte(screen_state::kForeign, 0);
}

void map_screen_service(OldProgram& p)
{
    // The handler holds a reference to p, so p must live as long as the mapping.
    p.map(code::Routine::ScreenService, "INT 51H", [&p](machine::Registers& r) { service_entry(p, r); });
}

} // namespace olderframework::screen
