// The display group's hardware steps, over the machine alone: the adapter's planes and banks chosen, its memory
// filled and compared, the DAC written and read back, one round of the processor latches, and the keyboard
// controller's byte handshake that lights the keyboard's lamps. They stand below the test module frame and
// report nothing, so the programs without that frame (the file-log programs, the older framework) run the same
// steps; the module turns their outcome into its reports.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace machine {
class Machine;
}

namespace groups::display {

// Where a compare found video memory not as written: the offset of the first differing byte (or word) in its
// segment and the value expected and found there.
struct Mismatch {
    std::uint16_t offset = 0;
    std::uint16_t expected = 0;
    std::uint16_t read = 0;
};

inline constexpr std::uint16_t kGraphicsSegment = 0xA000;
inline constexpr std::uint16_t kTextSegment = 0xB800;

// --- the adapter's registers ---
// The plane that writes reach (sequencer map mask 1 << plane) and reads come from (graphics controller read map
// select), each index/data pair with interrupts off when `quiet`.
void select_plane(machine::Machine& m, int plane, bool quiet = false);
// The extended registers unlocked (graphics controller 0Fh := 05h) and `value` written to extended register
// `index` (3D6h/3D7h): the bank of the 256-colour memory the window shows.
void select_bank(machine::Machine& m, std::uint8_t index, std::uint8_t value);
std::uint8_t read_extended(machine::Machine& m, std::uint8_t index);
void write_graphics(machine::Machine& m, std::uint8_t index, std::uint8_t value);
std::uint8_t read_sequencer(machine::Machine& m, std::uint8_t index);
void write_sequencer(machine::Machine& m, std::uint8_t index, std::uint8_t value);

// --- video memory ---
// What a fill writes: a repeated pattern of one or two bytes, or the counting bytes (or words) 0, 1, 2, ...
struct Fill {
    std::vector<std::uint8_t> bytes; // the whole expected contents of the range, from its first byte

    static Fill repeated(std::uint16_t pattern, bool words, std::uint32_t length);
    static Fill counting(bool words, std::uint32_t length);
};
// `fill` written from `segment`:0000.
void write_fill(machine::Machine& m, std::uint16_t segment, const Fill& fill);
// `fill` compared from byte `from` on (a word compare from an even offset); the first difference, as a byte or
// as a word.
std::optional<Mismatch> compare_fill(machine::Machine& m, std::uint16_t segment, const Fill& fill, std::uint32_t from,
                                     bool words);

// --- the DAC ---
// All 256 registers written with `value` in each component (index to 3C8h, then 3C9h).
void write_whole_dac(machine::Machine& m, std::uint8_t value);
// All 256 read back (index to 3C7h, three reads of 3C9h each) and compared with `value`: the first register with
// a component that differs and the component's value.
struct DacMismatch {
    std::uint8_t entry = 0;
    std::uint8_t read = 0;
};
std::optional<DacMismatch> compare_whole_dac(machine::Machine& m, std::uint8_t value);

// --- the processor latches ---
// One round at A000:0000 for `plane` and `pattern`: the pattern written and read back (which loads the four
// latches), 5Ah written, write mode 1 (the latches written back) for another 5Ah, the plane read through the read
// map select, write mode 0 again (each register pair with interrupts off when `quiet`). The byte read, which equals
// the pattern on a sound adapter.
std::uint8_t latch_round(machine::Machine& m, int plane, std::uint8_t pattern, bool quiet = false);

// --- the keyboard controller ---
// Each write waits first until the input buffer is empty (status bit 1 clear), each read until the output buffer
// is full (bit 0 set), at most 65536 polls either way; a wait that runs out goes on as if it had ended.
void kbc_command(machine::Machine& m, std::uint8_t command);
void kbc_data(machine::Machine& m, std::uint8_t value);
std::uint8_t kbc_read(machine::Machine& m);
// A keyboard command through port 60h, and its acknowledgement read.
void keyboard_command(machine::Machine& m, std::uint8_t command);
// The controller's ACh answer (20 bytes) read; its byte 13 is the state byte the lamps' command BDh takes.
std::uint8_t read_kbc_state_byte(machine::Machine& m);

// The maker's system register `index` (ports E4h/E5h).
std::uint8_t read_system_register(machine::Machine& m, std::uint8_t index);
void write_system_register(machine::Machine& m, std::uint8_t index, std::uint8_t value);

} // namespace groups::display
