/*
 * Drives the socket controller, the maker's registers and the wrap card, one hardware step per
 * function. Access to the two register sets goes through index and data port pairs, and the window
 * setup, the save and write-back and the card check are built on the same controller read and
 * write. For an address line the calls go in order: address_step gives the values,
 * map_pcmcia_memory_window programs the controller, strobe_wrap_card_address makes the card latch,
 * check_latched_address_lines reads the latch. The wrap card's ports lie in the I/O window, which
 * must be open before that.
 */
#include "groups/expansion/pcmcia_steps.h"

#include "machine/assembly/machine.h"

namespace groups::expansion {

namespace {

constexpr std::uint16_t kMakerIndex = 0xE4, kMakerData = 0xE5;
constexpr std::uint16_t kPortB = 0x61;
constexpr std::uint8_t kRefreshToggle = 0x10;
// A toggle changes every 15 us; a read costs far less, so an edge needs a few dozen polls on any board.
constexpr unsigned kPollsPerEdge = 10000;

constexpr std::uint8_t kWindowEnable = 0x06, kIoControl = 0x07, kIoStart = 0x08, kMemoryStart = 0x10,
                       kCardOffset = 0x14;
constexpr std::uint8_t kMemoryWindow0 = 0x01;
constexpr std::uint32_t kCardSpace = 0x3FFFFFF;
constexpr std::uint16_t kWindowPage = 0xD0; // D0000h in 4 KB units

constexpr std::uint16_t kDataWords[] = {0x0000, 0x0001, 0x0002, 0x0004, 0x0008, 0x0010, 0x0020, 0x0040,
                                        0x0080, 0x0100, 0x0200, 0x0400, 0x0800, 0x1000, 0x2000, 0x4000,
                                        0x8000, 0xAAAA, 0x5555, 0xAA55, 0x55AA, 0xA5A5, 0x5A5A, 0x00FF,
                                        0xFF00, 0xF0F0, 0x0F0F, 0xFFFF};

// The index port holds its selection between the two accesses, so an interrupt handler using the
// same pair in between would send the data access to another register. Interrupts are on
// afterwards whatever their state on entry. `access` must return a value, hence the `return 0` in
// the writers.
template <class Access>
auto with_interrupts_off(machine::Machine& m, Access access)
{
    m.cpu().cli();
    auto result = access();
    m.cpu().sti();
    return result;
}

} // namespace

std::uint8_t read_pcic_register(machine::Machine& m, Socket s, std::uint8_t reg)
{
    return with_interrupts_off(m, [&] {
        // For socket B, with offset 40h, register 06h is selected as index 46h; the data port is
        // then 3E1h for index port 3E0h.
        m.out8(s.index_port, static_cast<std::uint8_t>(reg + s.offset));
        return m.in8(static_cast<std::uint16_t>(s.index_port + 1));
    });
}

void write_pcic_register(machine::Machine& m, Socket s, std::uint8_t reg, std::uint8_t value)
{
    with_interrupts_off(m, [&] {
        m.out8(s.index_port, static_cast<std::uint8_t>(reg + s.offset));
        m.out8(static_cast<std::uint16_t>(s.index_port + 1), value);
        return 0;
    });
}

std::uint8_t read_maker_register(machine::Machine& m, std::uint8_t index)
{
    return with_interrupts_off(m, [&] {
        m.out8(kMakerIndex, index);
        return m.in8(kMakerData);
    });
}

void write_maker_register(machine::Machine& m, std::uint8_t index, std::uint8_t value)
{
    with_interrupts_off(m, [&] {
        m.out8(kMakerIndex, index);
        m.out8(kMakerData, value);
        return 0;
    });
}

void save_registers(machine::Machine& m, Socket s, std::span<std::uint8_t, kSavedRegisters.size()> into)
{
    for (std::size_t i = 0; i < kSavedRegisters.size(); ++i) into[i] = read_pcic_register(m, s, kSavedRegisters[i]);
}

void write_back_registers(machine::Machine& m, Socket s, std::span<const std::uint8_t, kSavedRegisters.size()> from)
{
    // from[i] belongs to kSavedRegisters[i], so the bytes must be in the order save_registers
    // stored them.
    for (std::size_t i = 0; i < kSavedRegisters.size(); ++i) write_pcic_register(m, s, kSavedRegisters[i], from[i]);
}

// The whole byte is compared: a single differing status bit counts as no card.
bool card_present(machine::Machine& m, Socket s) { return read_pcic_register(m, s, 0x01) == kCardPresent; }

bool wait_refresh_cycles(machine::Machine& m, std::uint32_t cycles)
{
    for (std::uint32_t c = 0; c < cycles; ++c) {
        // Waiting for low and then high makes a cycle end on a rising edge, even when the toggle
        // is high on entry. The poll count starts again for each edge, so the bound does not
        // depend on `cycles`.
        for (const bool high : {false, true}) {
            unsigned polls = 0;
            while (((m.in8(kPortB) & kRefreshToggle) != 0) != high) {
                if (++polls == kPollsPerEdge) return false;
            }
        }
    }
    return true;
}

void set_io_window(machine::Machine& m, Socket s, std::uint16_t first, std::uint16_t last)
{
    // Only the four address registers change here; the enable bit in 06h and the I/O control in
    // 07h are left to the caller. For 0230h to 0233h, registers 08h to 0Bh get 30h, 02h, 33h, 02h.
    write_pcic_register(m, s, kIoStart, static_cast<std::uint8_t>(first));
    write_pcic_register(m, s, kIoStart + 1, static_cast<std::uint8_t>(first >> 8));
    write_pcic_register(m, s, kIoStart + 2, static_cast<std::uint8_t>(last));
    write_pcic_register(m, s, kIoStart + 3, static_cast<std::uint8_t>(last >> 8));
}

void map_pcmcia_memory_window(machine::Machine& m, Socket s, std::uint16_t card_offset)
{
    // Window 0 is off while its registers are half written, so no access is decoded with a mix of
    // old and new addresses. The other windows' enable bits are kept.
    const std::uint8_t enable = read_pcic_register(m, s, kWindowEnable);
    write_pcic_register(m, s, kWindowEnable, static_cast<std::uint8_t>(enable & ~kMemoryWindow0));
    // Start page 00D0h and stop page 00DFh: 16 pages of 4 KB, the 64 KB at segment D000h.
    write_pcic_register(m, s, kMemoryStart + 1, 0x00);
    write_pcic_register(m, s, kMemoryStart, 0xD0);
    write_pcic_register(m, s, kMemoryStart + 3, 0x00);
    write_pcic_register(m, s, kMemoryStart + 2, 0xDF);
    write_pcic_register(m, s, kCardOffset + 1, static_cast<std::uint8_t>(card_offset >> 8));
    write_pcic_register(m, s, kCardOffset, static_cast<std::uint8_t>(card_offset));
    const std::uint8_t now = read_pcic_register(m, s, kWindowEnable);
    write_pcic_register(m, s, kWindowEnable, static_cast<std::uint8_t>(now | kMemoryWindow0));
}

AddressStep address_step(std::size_t k)
{
    // `k` must be below kAddressSteps; step 28 would give 8000000h, beyond the 26 address lines.
    const std::uint32_t card = k == 0 ? 0 : k == kAddressSteps - 1 ? kCardSpace : 1u << (k - 1);
    // Below 64 KB the window's offset carries the address over card address 0; above it the card offset
    // register, with the window at its start; the top address from the window's last byte.
    if (card == kCardSpace) return {.card_offset = 0x3F20, .window_offset = 0xFFFF, .card_address = card};
    if (card < 0x10000) return {.card_offset = 0x3F30, .window_offset = static_cast<std::uint16_t>(card), .card_address = card};
    // The controller adds this offset to the host page, modulo 4000h pages (64 MB). Step 17:
    // 10000h is page 10h, and 10h - D0h wraps to 3F40h. Step 21: page 100h gives 0030h.
    const auto offset = static_cast<std::uint16_t>(((card >> 12) - kWindowPage) & 0x3FFF);
    return {.card_offset = offset, .window_offset = 0, .card_address = card};
}

void strobe_wrap_card_address(machine::Machine& m, std::uint16_t window_offset)
{
    m.out8(kWrapMode, kLatchMode);
    m.write8(kWindowSegment, window_offset, 0x00);
}

std::optional<LatchMismatch> check_latched_address_lines(machine::Machine& m, std::uint32_t card_address)
{
    struct Group {
        std::uint8_t select;
        unsigned shift;
        std::uint8_t mask;
    };
    // Each select byte has one bit clear, and the groups go from A25-A24 down to A7-A0. The first
    // that differs ends the check, so faults in lower groups stay unreported. For 2000000h the
    // bytes expected are 02h, 00h, 00h, 00h.
    static constexpr Group kGroups[] = {{0xF7, 24, 0x03}, {0xFB, 16, 0xFF}, {0xFD, 8, 0xFF}, {0xFE, 0, 0xFF}};
    for (const Group& g : kGroups) {
        m.out8(kWrapGroup, g.select);
        const auto read = static_cast<std::uint8_t>(m.in8(kWrapData) & g.mask);
        const auto expected = static_cast<std::uint8_t>(card_address >> g.shift & g.mask);
        if (read != expected) return LatchMismatch{expected, read};
    }
    return std::nullopt;
}

std::uint8_t read_enable_lines(machine::Machine& m)
{
    // This is the group that also carries A25 and A24, and it is returned unmasked: bits 1-0 are
    // still address lines.
    m.out8(kWrapGroup, 0xF7);
    return m.in8(kWrapData);
}

std::uint16_t loop_data_word(machine::Machine& m, std::uint16_t word)
{
    // The card's mode is not set here; it stays as the caller last wrote it to kWrapMode.
    m.out16(kWrapData, word);
    m.out8(kWrapDataHigh, 0x00);
    return m.in16(kWrapData);
}

std::span<const std::uint16_t> data_words(bool zero_first)
{
    const std::span<const std::uint16_t> all(kDataWords);
    return zero_first ? all : all.subspan(1);
}

std::uint8_t wait_cycle(machine::Machine& m)
{
    m.out8(kWrapMode, kWaitMode);
    m.out8(kWrapData, kWaitMode);
    return m.in8(kWrapData);
}

// This is memory at D000:0230, not I/O port 230h. It reaches card address 230h only while the
// window maps card address 0, as card offset 3F30h does.
void write_card_control(machine::Machine& m, std::uint8_t value) { m.write8(kWindowSegment, 0x230, value); }

std::uint8_t read_card_memory(machine::Machine& m, std::uint16_t window_offset)
{
    return m.read8(kWindowSegment, window_offset);
}

} // namespace groups::expansion
