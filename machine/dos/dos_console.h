// DOS's character input and output (INT 21H AH=01h-0Ch) and the console device behind handles 0-2, over the
// BIOS: keys from INT 16H, characters to the screen by INT 10H's teletype output, tabs widened to the next
// column of eight.
//
// Ctrl+C: the functions that check it (01h, 02h, 08h, 09h, 0Ah, 0Bh and the console handles) raise INT 23H when
// the key is read or found waiting, or after Ctrl+Break (the BIOS's INT 1BH, which DOS takes over); when the
// handler comes back the function starts again from the beginning. 06h and 07h never check. An extended key
// comes as two reads: 00h, then its scan code, which waits in the kernel's variables.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "machine/core/registers.h"

namespace machine::dos {

class DosKernel;

class DosConsole {
public:
    explicit DosConsole(DosKernel& kernel) : kernel_(kernel) {}

    // Lays out the console's state (no key pending, an empty line buffer).
    void reset();

    void read_echo(Registers& r);         // 01h
    void write_char(Registers& r);        // 02h
    void direct_io(Registers& r);         // 06h
    void read_raw(Registers& r);          // 07h
    void read_no_echo(Registers& r);      // 08h
    void write_string(Registers& r);      // 09h
    void read_line(Registers& r);         // 0Ah
    void input_status(Registers& r);      // 0Bh
    void flush_then(Registers& r);        // 0Ch

    // The console device: a line of input (edited, with CR LF) handed out as the reads ask, and output as text.
    std::vector<std::uint8_t> device_read(const Registers& entry, std::size_t count);
    void device_write(const Registers& entry, std::span<const std::uint8_t> bytes);
    // What the handle-level IOCTL reports: whether a key waits.
    bool key_waiting();

    // One character out, with the tab widened.
    void put(std::uint8_t c);

private:
    // A key's character; nothing when Ctrl+C was handled and the call starts again.
    std::optional<std::uint8_t> read_char(const Registers& entry, bool check_break);
    // Ctrl+C waiting or Ctrl+Break seen: handles it and answers true (the call starts again).
    bool break_waiting(const Registers& entry);
    // The keyboard's next key word (INT 16H AH=00h).
    std::uint16_t next_key();
    // An edited line into `line` (at most `max` - 1 characters and the CR); false when Ctrl+C restarted it.
    bool edit_line(const Registers& entry, std::vector<std::uint8_t>& line, std::size_t max);

    DosKernel& kernel_;
};

} // namespace machine::dos
