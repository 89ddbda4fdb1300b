// BIOS services: keyboard. INT 09h (IRQ 1) reads each byte from the controller and turns keys into key words
// in the buffer at 40:1Eh; INT 16H hands them to programs.
//
// INT 09h: offers the byte to INT 15H AH=4Fh first (a hook that clears the carry takes it), then keeps the shift
// and lock state (40:17h, 40:18h, 40:96h: the E0h/E1h prefixes, right Ctrl and Alt), stores the key's word for
// its layer (the keyboard's own word when the host meant another), and serves the special keys: Ctrl+Break
// empties the buffer, sets 40:71h bit 7, calls INT 1BH and stores 0000h; SysReq press and release call INT 15H
// AX=8500h and 8501h; Pause holds the machine in the handler until the next key; Alt+keypad digits make a
// character code; Ctrl+Alt+Del starts the machine again warm. A full buffer drops the key.
//
// INT 16H: 00h/10h read (waiting), 01h/11h look (ZF set: none), 02h shift flags, 05h store CX, 12h extended
// shift flags, 03h typematic (nothing to do); the maker's F0h (BX beeps), F6h (BX on return: 0 single-byte
// mode, else double-byte, from the profile) and F1h, F2h, E0h (nothing to do here). 00h and 01h give the
// 84-key words: grey keys' E0h becomes 00h, keypad Enter and '/' get their main-block scan codes, and the keys
// only the enhanced keyboard has are dropped from the buffer.
//
// Waiting: a read with the buffer empty lets the keyboard's bytes arrive, or hands the machine to the host when
// none is on its way; a look that finds the buffer empty twice with nothing else done in between (the
// machine's activity count moved by this call alone, and hardly any time passed) does the same. Reading the
// shift flags between the looks keeps the chain.
#pragma once

#include <cstdint>
#include <optional>

#include "machine/core/clock.h"
#include "machine/core/registers.h"

namespace machine {

class Bios;
class Core;

class KeyboardBios {
public:
    // What may pass between two empty looks that still make a wait: the call itself and a few bytes of memory.
    static constexpr Nanos kQuietPollGap = 5 * kMicrosecond;
    static constexpr Nanos kBeepLength = 100 * kMillisecond;

    explicit KeyboardBios(Bios& bios);

    // Lays out this area's vectors and data at the power-on start.
    void install();

private:
    Core& core();

    // INT 09h
    void keyboard_interrupt(Registers& r);
    void take_scan(std::uint8_t scan, std::optional<std::uint16_t> host_word);
    bool shift_or_lock(std::uint8_t code, bool released, bool extended);
    void take_make(std::uint8_t code, bool extended, std::optional<std::uint16_t> host_word);
    void ctrl_break();
    void sysreq(bool released);
    void pause();
    void end_of_interrupt();

    // INT 16H
    void keyboard_service(Registers& r);
    void read_key(Registers& r, bool extended);
    void look_for_key(Registers& r, bool extended);
    std::uint16_t extended_shift_flags();
    void maker_beep(std::uint16_t count);

    // The buffer at 40:1Eh and the waits on it
    bool put(std::uint16_t word);
    std::optional<std::uint16_t> peek(bool extended);
    std::optional<std::uint16_t> take(bool extended);
    void empty_buffer();
    void wait_for_keyboard();
    bool quiet_since_empty_look();
    void mark_empty_look();
    void note_state_read();

    Bios& bios_;
    bool empty_look_marked_ = false;
    std::uint64_t empty_look_activity_ = 0;
    Nanos empty_look_time_ = 0;
};

} // namespace machine
