// The PC Card wrap test's hardware steps, over the machine alone: the socket controller's and the maker's
// register pairs, the windows over the wrap card, and each check of the card's lines. They stand below the test
// module frame and report nothing but their outcome, so the file-log programs and the older framework can run
// the same steps; the module turns an outcome into its reports.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace machine {
class Machine;
}

namespace groups::expansion {

// A socket's registers: the controller's index port (the data port follows it) and the offset of the socket's
// registers in the index (0 socket A, 40h socket B).
struct Socket {
    std::uint16_t index_port = 0x3E0;
    std::uint8_t offset = 0x00;
};

// One register access through the pair, with interrupts off for the pair's two accesses.
std::uint8_t read_pcic_register(machine::Machine& m, Socket s, std::uint8_t reg);
void write_pcic_register(machine::Machine& m, Socket s, std::uint8_t reg, std::uint8_t value);
// The maker's system register `index` through ports E4h/E5h, interrupts off.
std::uint8_t read_maker_register(machine::Machine& m, std::uint8_t index);
void write_maker_register(machine::Machine& m, std::uint8_t index, std::uint8_t value);

// The controller registers a slot's test changes and puts back: 00h, 02h to 15h and 3Fh.
inline constexpr std::array<std::uint8_t, 22> kSavedRegisters{0x00, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,
                                                              0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x10,
                                                              0x11, 0x12, 0x13, 0x14, 0x15, 0x3F};
// The maker's registers the test changes: the two power registers and the two it sets with the I/O window.
inline constexpr std::array<std::uint8_t, 4> kSavedMakerRegisters{0x66, 0x67, 0x20, 0x21};
void save_registers(machine::Machine& m, Socket s, std::span<std::uint8_t, kSavedRegisters.size()> into);
void write_back_registers(machine::Machine& m, Socket s, std::span<const std::uint8_t, kSavedRegisters.size()> from);

// The card in the socket: the interface status must read 83h (seated, powered up, idle).
inline constexpr std::uint8_t kCardPresent = 0x83;
bool card_present(machine::Machine& m, Socket s);

// Port 61h's refresh toggle seen low and then high, `cycles` times. False when the toggle stopped (a bound of
// polls per edge, far above what a working board needs, was reached).
bool wait_refresh_cycles(machine::Machine& m, std::uint32_t cycles);

// I/O window 0 at `first`..`last` with the I/O control 02h; enabled when `enable`.
void set_io_window(machine::Machine& m, Socket s, std::uint16_t first, std::uint16_t last);

// Memory window 0 over D0000h-DFFFFh with the card offset register `card_offset` (4 KB units, attribute and
// write-protect bits in the high byte): the window switched off, programmed, switched on.
inline constexpr std::uint16_t kWindowSegment = 0xD000;
void map_pcmcia_memory_window(machine::Machine& m, Socket s, std::uint16_t card_offset);

// One step of the address-line table: the card offset register, the offset in the window written, and the
// card address (A25-A0) the card must latch.
struct AddressStep {
    std::uint16_t card_offset = 0;
    std::uint16_t window_offset = 0;
    std::uint32_t card_address = 0;
};
inline constexpr std::size_t kAddressSteps = 28;
// Step 0 card address 0, step k (1-26) 2^(k-1), step 27 3FFFFFFh.
AddressStep address_step(std::size_t k);

// The wrap card's registers in the I/O window.
inline constexpr std::uint16_t kWrapMode = 0x230, kWrapGroup = 0x231, kWrapData = 0x232, kWrapDataHigh = 0x233;
inline constexpr std::uint8_t kLatchMode = 0xFE, kDataMode = 0xFD, kSpeakerMode = 0xFB, kWaitMode = 0xF7,
                              kIdleMode = 0xFF;
// 230h := FEh, then one byte written at `window_offset` of the window: the card latches the lines.
void strobe_wrap_card_address(machine::Machine& m, std::uint16_t window_offset);
// A group of the latched lines that differs: the group's byte expected and read.
struct LatchMismatch {
    std::uint8_t expected = 0;
    std::uint8_t read = 0;
};
// The four groups (231h := F7h, FBh, FDh, FEh; 232h read each time; of the first only bits 1-0 count) against
// the card address.
std::optional<LatchMismatch> check_latched_address_lines(machine::Machine& m, std::uint32_t card_address);
// The enable lines' group (231h := F7h, 232h) as the card latched them.
std::uint8_t read_enable_lines(machine::Machine& m);

// A word written to the card's data loop and read back (the high byte's lines driven to 0 between).
std::uint16_t loop_data_word(machine::Machine& m, std::uint16_t word);
// The words of the data-line step.
std::span<const std::uint16_t> data_words(bool zero_first);

// One WAIT cycle: 230h := F7h, 232h := F7h, then 232h, which reads 40h-7Fh when the card held the host.
std::uint8_t wait_cycle(machine::Machine& m);
inline bool wait_held(std::uint8_t read) { return read >= 0x40 && read <= 0x7F; }

// The card's control byte at card memory 230h written through the window.
void write_card_control(machine::Machine& m, std::uint8_t value);
std::uint8_t read_card_memory(machine::Machine& m, std::uint16_t window_offset);

} // namespace groups::expansion
