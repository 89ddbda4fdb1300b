#include "machine/bios/keyboard_bios.h"

#include <algorithm>

#include "machine/bios/bios.h"
#include "machine/bios/data_area.h"
#include "machine/core/core.h"
#include "machine/core/signals.h"
#include "machine/devices/kbc_8042.h"
#include "machine/devices/scan_codes.h"

namespace machine {

namespace {

// 40:17h
constexpr std::uint8_t kRightShiftDown = 0x01;
constexpr std::uint8_t kLeftShiftDown = 0x02;
constexpr std::uint8_t kCtrlDown = 0x04;
constexpr std::uint8_t kAltDown = 0x08;
constexpr std::uint8_t kScrollOn = 0x10;
constexpr std::uint8_t kNumOn = 0x20;
constexpr std::uint8_t kCapsOn = 0x40;
constexpr std::uint8_t kInsertOn = 0x80;
// 40:18h
constexpr std::uint8_t kLeftCtrlDown = 0x01;
constexpr std::uint8_t kLeftAltDown = 0x02;
constexpr std::uint8_t kSysReqDown = 0x04;
constexpr std::uint8_t kPaused = 0x08;
constexpr std::uint8_t kScrollDown = 0x10;
constexpr std::uint8_t kNumDown = 0x20;
constexpr std::uint8_t kCapsDown = 0x40;
constexpr std::uint8_t kInsertDown = 0x80;
// 40:96h
constexpr std::uint8_t kLastE1 = 0x01;
constexpr std::uint8_t kLastE0 = 0x02;
constexpr std::uint8_t kRightCtrlDown = 0x04;
constexpr std::uint8_t kRightAltDown = 0x08;
constexpr std::uint8_t kEnhancedKeyboard = 0x10;

constexpr std::uint8_t kStatusOutputFull = 0x01;
constexpr std::uint8_t kStatusAuxByte = 0x20;

constexpr std::uint16_t kBreakFlagSet = 0x80;
constexpr std::uint16_t kWarmStart = 0x1234;

constexpr std::uint16_t kBeepCount = 0x0254; // about 2 kHz
constexpr std::uint16_t kMostBeeps = 16;

// The words the 84-key keyboard's services give for a stored word, or nothing for a key it did not have.
std::optional<std::uint16_t> standard_word(std::uint16_t w)
{
    const std::uint8_t code = static_cast<std::uint8_t>(w >> 8);
    const std::uint8_t ch = static_cast<std::uint8_t>(w);
    if (code == scan::kExtended) return static_cast<std::uint16_t>((ch == '/' ? 0x35 : scan::kEnter) << 8 | ch);
    if (code >= 0x85 && (ch == 0x00 || ch == 0xE0)) return std::nullopt;
    if (ch == 0xE0 && code != 0) return static_cast<std::uint16_t>(code << 8);
    return w;
}

} // namespace

KeyboardBios::KeyboardBios(Bios& bios) : bios_(bios) {}

Core& KeyboardBios::core() { return bios_.core(); }

void KeyboardBios::install()
{
    Core& m = core();
    bios_.devices().keyboard.program_at_start();
    RecordView bda = m.view(bda::kSegment, 0);
    bda.set_byte(bda::kKeyboardFlags1, 0);
    bda.set_byte(bda::kKeyboardFlags2, 0);
    bda.set_byte(bda::kAltKeypad, 0);
    bda.set_byte(bda::kKeyboardFlags3, kEnhancedKeyboard);
    bda.set_byte(bda::kKeyboardLeds, 0);
    empty_look_marked_ = false;
    bios_.install_interrupt(0x09, "keyboard interrupt", [this](Registers& r) { keyboard_interrupt(r); });
    bios_.install_interrupt(0x16, "keyboard services", [this](Registers& r) { keyboard_service(r); });
}

// --- INT 09h ---------------------------------------------------------------------------------------------------

void KeyboardBios::keyboard_interrupt(Registers& r)
{
    Core& m = core();
    // A byte the program took itself before the interrupt came, or one for the pointing device, is not ours.
    const std::uint8_t status = m.in8(0x64);
    if (!(status & kStatusOutputFull) || (status & kStatusAuxByte)) {
        end_of_interrupt();
        return;
    }
    const std::uint8_t scan = m.in8(0x60);
    const auto host_word = bios_.devices().keyboard.host_word();
    r.ah = 0x4F;
    r.al = scan;
    r.set_cf(true);
    m.interrupt(0x15, r);
    if (!r.cf()) { // a hook took the byte
        end_of_interrupt();
        return;
    }
    // A hook that changed the byte made it another key than the host pressed.
    take_scan(r.al, r.al == scan ? host_word : std::nullopt);
}

void KeyboardBios::take_scan(std::uint8_t scan, std::optional<std::uint16_t> host_word)
{
    RecordView bda = core().view(bda::kSegment, 0);
    const std::uint8_t f3 = bda.byte(bda::kKeyboardFlags3);
    if (scan == scan::kExtended || scan == scan::kPausePrefix) {
        bda.set_byte(bda::kKeyboardFlags3, f3 | (scan == scan::kExtended ? kLastE0 : kLastE1));
        end_of_interrupt();
        return;
    }
    bda.set_byte(bda::kKeyboardFlags3, f3 & ~(kLastE0 | kLastE1));
    const bool extended = f3 & kLastE0;
    const std::uint8_t code = scan & ~scan::kBreak;
    const bool released = scan & scan::kBreak;

    if (f3 & kLastE1) { // Pause sends E1h 1Dh 45h E1h 9Dh C5h: its Ctrl bytes keep the prefix
        if (code == scan::kCtrl) bda.set_byte(bda::kKeyboardFlags3, f3 & ~kLastE0);
        if (scan == scan::kNumLock) pause();
        else end_of_interrupt();
        return;
    }
    if (scan == scan::kOverrun) { // no key; but a word the host meant that no key gives rides on it
        if (host_word) put(*host_word);
        end_of_interrupt();
        return;
    }
    if (code == scan::kSysReq) {
        sysreq(released);
        return;
    }
    const bool ctrl = bda.byte(bda::kKeyboardFlags1) & kCtrlDown;
    if (code == scan::kScrollLock && (extended || ctrl)) { // Break
        if (!released) ctrl_break();
        end_of_interrupt();
        return;
    }
    if (shift_or_lock(code, released, extended) || released || (extended && code == scan::kKeypadStar)) {
        end_of_interrupt();
        return;
    }
    const std::uint8_t f2 = bda.byte(bda::kKeyboardFlags2);
    if (f2 & kPaused) { // the key that ends a pause is used up by it
        bda.set_byte(bda::kKeyboardFlags2, f2 & ~kPaused);
        end_of_interrupt();
        return;
    }
    take_make(code, extended, host_word);
    end_of_interrupt();
}

// The shift and lock keys: true when `code` was one (E0h 2Ah and E0h 36h are the keyboard's own shift bytes
// round a grey key, and change nothing).
bool KeyboardBios::shift_or_lock(std::uint8_t code, bool released, bool extended)
{
    RecordView bda = core().view(bda::kSegment, 0);
    std::uint8_t f1 = bda.byte(bda::kKeyboardFlags1);
    std::uint8_t f2 = bda.byte(bda::kKeyboardFlags2);
    std::uint8_t f3 = bda.byte(bda::kKeyboardFlags3);
    const auto hold = [released](std::uint8_t& flags, std::uint8_t bit) {
        flags = static_cast<std::uint8_t>(released ? flags & ~bit : flags | bit);
    };
    const auto toggle = [&](std::uint8_t on, std::uint8_t down) {
        if (released) f2 = static_cast<std::uint8_t>(f2 & ~down);
        else if (!(f2 & down)) { // a key held down repeats its make, which toggles nothing
            f1 ^= on;
            f2 |= down;
        }
    };
    const auto either = [&](std::uint8_t both, bool down) {
        f1 = static_cast<std::uint8_t>(down ? f1 | both : f1 & ~both);
    };
    bool alt_released = false;
    switch (code) {
    case scan::kLeftShift:
        if (!extended) hold(f1, kLeftShiftDown);
        break;
    case scan::kRightShift:
        if (!extended) hold(f1, kRightShiftDown);
        break;
    case scan::kCtrl:
        if (extended) hold(f3, kRightCtrlDown);
        else hold(f2, kLeftCtrlDown);
        either(kCtrlDown, (f2 & kLeftCtrlDown) || (f3 & kRightCtrlDown));
        break;
    case scan::kAlt:
        if (extended) hold(f3, kRightAltDown);
        else hold(f2, kLeftAltDown);
        either(kAltDown, (f2 & kLeftAltDown) || (f3 & kRightAltDown));
        alt_released = !(f1 & kAltDown);
        break;
    case scan::kCapsLock: toggle(kCapsOn, kCapsDown); break;
    case scan::kNumLock: toggle(kNumOn, kNumDown); break;
    case scan::kScrollLock: toggle(kScrollOn, kScrollDown); break;
    case scan::kInsert:
        if (!released) return false; // its make is a key with a word
        f2 = static_cast<std::uint8_t>(f2 & ~kInsertDown);
        break;
    default: return false;
    }
    bda.set_byte(bda::kKeyboardFlags1, f1);
    bda.set_byte(bda::kKeyboardFlags2, f2);
    bda.set_byte(bda::kKeyboardFlags3, f3);
    if (alt_released) { // the character typed as Alt+keypad digits, if any
        const std::uint8_t typed = bda.byte(bda::kAltKeypad);
        bda.set_byte(bda::kAltKeypad, 0);
        if (typed) put(typed);
    }
    return true;
}

void KeyboardBios::take_make(std::uint8_t code, bool extended, std::optional<std::uint16_t> host_word)
{
    RecordView bda = core().view(bda::kSegment, 0);
    const std::uint8_t f1 = bda.byte(bda::kKeyboardFlags1);
    const bool ctrl = f1 & kCtrlDown;
    const bool alt = f1 & kAltDown;
    const bool shift = f1 & (kLeftShiftDown | kRightShiftDown);
    if (ctrl && alt && code == scan::kDelete) {
        bda.set_word(bda::kResetFlag, kWarmStart);
        end_of_interrupt();
        throw Restart{};
    }
    if (alt && !extended) {
        if (const auto digit = scan::keypad_digit(code)) {
            bda.set_byte(bda::kAltKeypad, static_cast<std::uint8_t>(bda.byte(bda::kAltKeypad) * 10 + *digit));
            return;
        }
    }
    using scan::Layer;
    Layer layer = alt ? Layer::Alt : ctrl ? Layer::Ctrl : shift ? Layer::Shift : Layer::Plain;
    const bool flip = (scan::is_letter(code) && (f1 & kCapsOn)) ||
                      (!extended && scan::is_keypad_digit(code) && (f1 & kNumOn));
    if (flip && layer == Layer::Plain) layer = Layer::Shift;
    else if (flip && layer == Layer::Shift) layer = Layer::Plain;
    auto word = scan::key_word(code, extended, layer);
    // The host pressed this key for a word of its own: that is the word the program is to read.
    if (host_word && word != host_word) word = host_word;
    if (!word) return;
    const std::uint8_t ch = static_cast<std::uint8_t>(*word);
    const std::uint8_t f2 = bda.byte(bda::kKeyboardFlags2);
    if (code == scan::kInsert && (ch == 0x00 || ch == 0xE0) && !(f2 & kInsertDown)) {
        bda.set_byte(bda::kKeyboardFlags1, f1 ^ kInsertOn);
        bda.set_byte(bda::kKeyboardFlags2, f2 | kInsertDown);
    }
    put(*word);
}

void KeyboardBios::ctrl_break()
{
    Core& m = core();
    empty_buffer();
    RecordView bda = m.view(bda::kSegment, 0);
    bda.set_byte(bda::kBreakFlag, static_cast<std::uint8_t>(bda.byte(bda::kBreakFlag) | kBreakFlagSet));
    Registers r;
    m.interrupt(0x1B, r);
    put(0x0000);
}

void KeyboardBios::sysreq(bool released)
{
    Core& m = core();
    RecordView bda = m.view(bda::kSegment, 0);
    const std::uint8_t f2 = bda.byte(bda::kKeyboardFlags2);
    end_of_interrupt();
    if (!released && (f2 & kSysReqDown)) return; // the key held down repeats its make
    bda.set_byte(bda::kKeyboardFlags2, static_cast<std::uint8_t>(released ? f2 & ~kSysReqDown : f2 | kSysReqDown));
    m.cpu().sti();
    Registers r;
    r.ax = released ? 0x8501 : 0x8500;
    m.interrupt(0x15, r);
}

// The machine stands still in here, its interrupts served, until a key other than a shift key is pressed.
void KeyboardBios::pause()
{
    Core& m = core();
    RecordView bda = m.view(bda::kSegment, 0);
    bda.set_byte(bda::kKeyboardFlags2, bda.byte(bda::kKeyboardFlags2) | kPaused);
    end_of_interrupt();
    m.cpu().sti();
    while (bda.byte(bda::kKeyboardFlags2) & kPaused) wait_for_keyboard();
}

void KeyboardBios::end_of_interrupt() { core().out8(0x20, 0x20); }

// --- INT 16H ---------------------------------------------------------------------------------------------------

void KeyboardBios::keyboard_service(Registers& r)
{
    Core& m = core();
    m.cpu().sti(); // keys must come in while a service waits for one
    switch (r.ah) {
    case 0x00: read_key(r, false); return;
    case 0x01: look_for_key(r, false); return;
    case 0x02:
        r.al = m.view(bda::kSegment, 0).byte(bda::kKeyboardFlags1);
        note_state_read();
        return;
    case 0x05:
        r.al = put(r.cx) ? 0x00 : 0x01;
        return;
    case 0x10: read_key(r, true); return;
    case 0x11: look_for_key(r, true); return;
    case 0x12:
        r.ax = extended_shift_flags();
        note_state_read();
        return;
    case 0xF0: maker_beep(r.bx); return;
    case 0xF6:
        if (bios_.profile().keyboard.double_byte) r.bx = 1;
        return;
    default: return; // 03h, the maker's F1h, F2h, E0h: this keyboard has nothing to set for them
    }
}

void KeyboardBios::read_key(Registers& r, bool extended)
{
    empty_look_marked_ = false;
    for (;;) {
        if (const auto word = take(extended)) {
            r.ax = *word;
            return;
        }
        wait_for_keyboard();
    }
}

void KeyboardBios::look_for_key(Registers& r, bool extended)
{
    Core& m = core();
    auto word = peek(extended);
    if (!word && quiet_since_empty_look() && bios_.devices().keyboard.transfer_due() == kNever) {
        m.idle();
        word = peek(extended);
    }
    if (!word) {
        r.set_zf(true);
        mark_empty_look();
        return;
    }
    empty_look_marked_ = false;
    r.ax = *word;
    r.set_zf(false);
}

std::uint16_t KeyboardBios::extended_shift_flags()
{
    RecordView bda = core().view(bda::kSegment, 0);
    const std::uint8_t f1 = bda.byte(bda::kKeyboardFlags1);
    const std::uint8_t f2 = bda.byte(bda::kKeyboardFlags2);
    const std::uint8_t f3 = bda.byte(bda::kKeyboardFlags3);
    std::uint8_t high = f2 & (kLeftCtrlDown | kLeftAltDown | kScrollDown | kNumDown | kCapsDown);
    high |= f3 & (kRightCtrlDown | kRightAltDown);
    if (f2 & kSysReqDown) high |= 0x80;
    return static_cast<std::uint16_t>(high << 8 | f1);
}

// The maker's keyboard beep: BX short tones through the speaker.
void KeyboardBios::maker_beep(std::uint16_t count)
{
    Core& m = core();
    for (std::uint16_t i = 0; i < std::min(count, kMostBeeps); ++i) {
        m.out8(0x43, 0xB6);
        m.out8(0x42, static_cast<std::uint8_t>(kBeepCount));
        m.out8(0x42, static_cast<std::uint8_t>(kBeepCount >> 8));
        const std::uint8_t port_b = m.in8(0x61);
        m.out8(0x61, port_b | 0x03);
        m.wait(kBeepLength);
        m.out8(0x61, port_b);
        m.wait(kBeepLength);
    }
}

// --- the buffer and the waits on it ----------------------------------------------------------------------------

namespace {

// The buffer's bounds as the data area gives them, or the standard ones when a program spoilt them.
struct Bounds {
    std::uint16_t start, end;
    std::uint16_t next(std::uint16_t at) const
    {
        at = static_cast<std::uint16_t>(at + 2);
        return at >= end ? start : at;
    }
};

Bounds bounds_of(const RecordView& bda)
{
    const std::uint16_t start = bda.word(bda::kKeyBufferStart);
    const std::uint16_t end = bda.word(bda::kKeyBufferEnd);
    if (start < end && end - start >= 4) return Bounds{start, end};
    return Bounds{bda::kKeyBuffer, bda::kKeyBuffer + 32};
}

} // namespace

bool KeyboardBios::put(std::uint16_t word)
{
    RecordView bda = core().view(bda::kSegment, 0);
    const Bounds b = bounds_of(bda);
    const std::uint16_t tail = bda.word(bda::kKeyBufferTail);
    const std::uint16_t next = b.next(tail);
    if (next == bda.word(bda::kKeyBufferHead)) return false; // full: the key is lost
    bda.set_word(tail, word);
    bda.set_word(bda::kKeyBufferTail, next);
    return true;
}

std::optional<std::uint16_t> KeyboardBios::peek(bool extended)
{
    RecordView bda = core().view(bda::kSegment, 0);
    const Bounds b = bounds_of(bda);
    for (;;) {
        const std::uint16_t head = bda.word(bda::kKeyBufferHead);
        if (head == bda.word(bda::kKeyBufferTail)) return std::nullopt;
        const std::uint16_t word = bda.word(head);
        if (extended) return word;
        if (const auto w = standard_word(word)) return w;
        bda.set_word(bda::kKeyBufferHead, b.next(head)); // a key these services do not know is dropped
    }
}

std::optional<std::uint16_t> KeyboardBios::take(bool extended)
{
    const auto word = peek(extended);
    if (word) {
        RecordView bda = core().view(bda::kSegment, 0);
        bda.set_word(bda::kKeyBufferHead, bounds_of(bda).next(bda.word(bda::kKeyBufferHead)));
    }
    return word;
}

void KeyboardBios::empty_buffer()
{
    RecordView bda = core().view(bda::kSegment, 0);
    const std::uint16_t start = bounds_of(bda).start;
    bda.set_word(bda::kKeyBufferHead, start);
    bda.set_word(bda::kKeyBufferTail, start);
}

// Bytes on their way are waited for in virtual time; with none coming only the host can bring a key.
void KeyboardBios::wait_for_keyboard()
{
    Core& m = core();
    const Nanos due = bios_.devices().keyboard.transfer_due();
    if (due != kNever) m.wait(due - m.clock().now());
    else m.idle();
}

bool KeyboardBios::quiet_since_empty_look()
{
    Core& m = core();
    return empty_look_marked_ && m.activity() == empty_look_activity_ + 1 &&
           m.clock().now() - empty_look_time_ <= kQuietPollGap;
}

void KeyboardBios::mark_empty_look()
{
    Core& m = core();
    empty_look_marked_ = true;
    empty_look_activity_ = m.activity();
    empty_look_time_ = m.clock().now();
}

// A program that reads the shift flags between its looks for a key still only waits.
void KeyboardBios::note_state_read()
{
    if (quiet_since_empty_look()) mark_empty_look();
    else empty_look_marked_ = false;
}

} // namespace machine
