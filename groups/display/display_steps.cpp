/*
 * Drives the adapter, the DAC and the keyboard controller through port and memory accesses on the
 * machine passed in, and keeps no state of its own between calls. Indexed registers go through one
 * pair of helpers that write the index and then use the port after it. A memory test builds a
 * Fill, writes it and compares against the same Fill, so the expected bytes exist in one place.
 * Keyboard controller traffic is paced by one bounded status wait.
 */
#include "groups/display/display_steps.h"

#include "machine/assembly/machine.h"

namespace groups::display {

namespace {

constexpr std::uint16_t kSequencerIndex = 0x3C4;
constexpr std::uint16_t kGraphicsIndex = 0x3CE;
constexpr std::uint16_t kExtendedIndex = 0x3D6;
constexpr std::uint16_t kDacReadIndex = 0x3C7, kDacWriteIndex = 0x3C8, kDacData = 0x3C9;
constexpr std::uint8_t kMapMask = 0x02;
constexpr std::uint8_t kReadMap = 0x04;
constexpr std::uint8_t kGraphicsMode = 0x05;
constexpr std::uint8_t kExtendedLock = 0x0F;
constexpr std::uint8_t kUnlock = 0x05;

constexpr std::uint16_t kKbcData = 0x60, kKbcStatus = 0x64;
constexpr std::uint8_t kOutputFull = 0x01, kInputFull = 0x02;
constexpr std::uint32_t kPolls = 65536;
constexpr std::uint8_t kVersionAnswer = 0xAC;
constexpr std::size_t kAnswerBytes = 20;
constexpr std::size_t kStateByte = 13;

constexpr std::uint16_t kSystemIndex = 0xE4, kSystemData = 0xE5;

// With `quiet`, no interrupt handler can move the index between the two writes. The earlier
// interrupt state is restored rather than interrupts simply enabled, so a caller that already had
// them off keeps them off.
void pair(machine::Machine& m, std::uint16_t index_port, std::uint8_t index, std::uint8_t value, bool quiet)
{
    const bool was = m.cpu().interrupts_enabled();
    if (quiet) m.cpu().cli();
    m.out8(index_port, index);
    m.out8(static_cast<std::uint16_t>(index_port + 1), value);
    if (quiet) m.cpu().set_interrupts(was);
}

std::uint8_t read_pair(machine::Machine& m, std::uint16_t index_port, std::uint8_t index)
{
    m.out8(index_port, index);
    return m.in8(static_cast<std::uint16_t>(index_port + 1));
}

// Gives no sign of whether the bit arrived or the polls ran out, so callers cannot tell a timeout
// from success.
void wait_status(machine::Machine& m, std::uint8_t bit, bool set)
{
    for (std::uint32_t i = 0; i < kPolls; ++i)
        if (((m.in8(kKbcStatus) & bit) != 0) == set) return;
}

} // namespace

void select_plane(machine::Machine& m, int plane, bool quiet)
{
    // The map mask takes one bit per plane while the read map takes the plane's number: plane 2
    // writes 04h here and 02h below. Both are needed, or writes and reads would address different
    // planes.
    pair(m, kSequencerIndex, kMapMask, static_cast<std::uint8_t>(1u << (plane & 3)), quiet);
    pair(m, kGraphicsIndex, kReadMap, static_cast<std::uint8_t>(plane & 3), quiet);
}

void select_bank(machine::Machine& m, std::uint8_t index, std::uint8_t value)
{
    // Repeated before each bank write, so callers need not have unlocked beforehand; read_extended
    // does no unlocking itself.
    pair(m, kGraphicsIndex, kExtendedLock, kUnlock, false);
    pair(m, kExtendedIndex, index, value, false);
}

std::uint8_t read_extended(machine::Machine& m, std::uint8_t index) { return read_pair(m, kExtendedIndex, index); }

void write_graphics(machine::Machine& m, std::uint8_t index, std::uint8_t value)
{
    pair(m, kGraphicsIndex, index, value, false);
}

std::uint8_t read_sequencer(machine::Machine& m, std::uint8_t index) { return read_pair(m, kSequencerIndex, index); }

void write_sequencer(machine::Machine& m, std::uint8_t index, std::uint8_t value)
{
    pair(m, kSequencerIndex, index, value, false);
}

Fill Fill::repeated(std::uint16_t pattern, bool words, std::uint32_t length)
{
    Fill f;
    f.bytes.resize(length);
    // Words are laid out low byte first: 1234h gives 34h, 12h, 34h, 12h. Without `words` the
    // pattern's high byte is ignored.
    for (std::uint32_t i = 0; i < length; ++i)
        f.bytes[i] = static_cast<std::uint8_t>(words && (i & 1) ? pattern >> 8 : pattern);
    return f;
}

Fill Fill::counting(bool words, std::uint32_t length)
{
    Fill f;
    f.bytes.resize(length);
    // Byte counting wraps to 0 after 255. Word counting puts i / 2 low byte first, so bytes 512
    // and 513 hold 00h and 01h, the word 256.
    for (std::uint32_t i = 0; i < length; ++i)
        f.bytes[i] = static_cast<std::uint8_t>(words ? ((i & 1) ? (i / 2) >> 8 : i / 2) : i);
    return f;
}

void write_fill(machine::Machine& m, std::uint16_t segment, const Fill& fill)
{
    m.memory().write_block(m.memory().real(segment, 0), fill.bytes);
}

std::optional<Mismatch> compare_fill(machine::Machine& m, std::uint16_t segment, const Fill& fill, std::uint32_t from,
                                     bool words)
{
    machine::Memory& mem = m.memory();
    const std::uint32_t base = mem.real(segment, 0);
    // Starting at or past the end leaves nothing to compare and counts as a match; it also keeps
    // subspan within its bounds.
    if (from >= fill.bytes.size()) return std::nullopt;
    const auto rest = std::span<const std::uint8_t>(fill.bytes).subspan(from);
    const std::optional<std::uint32_t> at = mem.compare_pattern(base + from, static_cast<std::uint32_t>(rest.size()), rest);
    if (!at) return std::nullopt;
    // The offset is taken from the start of the segment, not from `from`, so it indexes the fill
    // directly and can be used as a later starting point.
    std::uint32_t offset = *at - base;
    if (!words) return Mismatch{static_cast<std::uint16_t>(offset), fill.bytes[offset], mem.read8(*at)};
    // Rounds down to the word holding the differing byte, as 2F1h becomes 2F0h. The byte after it
    // is read too, so a word compare needs a fill of even length.
    offset &= ~1u;
    const auto expected = static_cast<std::uint16_t>(fill.bytes[offset] | fill.bytes[offset + 1] << 8);
    return Mismatch{static_cast<std::uint16_t>(offset), expected, mem.read16(base + offset)};
}

void write_whole_dac(machine::Machine& m, std::uint8_t value)
{
    // One index write is enough, since the DAC moves on to the next register by itself after three
    // data bytes.
    m.out8(kDacWriteIndex, 0);
    for (int i = 0; i < 256 * 3; ++i) m.out8(kDacData, value);
}

std::optional<DacMismatch> compare_whole_dac(machine::Machine& m, std::uint8_t value)
{
    m.out8(kDacReadIndex, 0);
    std::optional<DacMismatch> first;
    for (int entry = 0; entry < 256; ++entry) {
        for (int component = 0; component < 3; ++component) {
            const std::uint8_t read = m.in8(kDacData);
            // The remaining components of a differing register are still read before the return
            // below; only the first bad value is kept.
            if (read != value && !first) first = DacMismatch{static_cast<std::uint8_t>(entry), read};
        }
        if (first) return first;
    }
    return first;
}

std::uint8_t latch_round(machine::Machine& m, int plane, std::uint8_t pattern, bool quiet)
{
    machine::Memory& mem = m.memory();
    const std::uint32_t at = mem.real(kGraphicsSegment, 0);
    mem.write8(at, pattern);
    // The value is dropped; the read is there to load the latches with the pattern.
    mem.read8(at);
    // Replaces the pattern in memory but not in the latches, so the final read can only give the
    // pattern back if the write in mode 1 really copied the latches.
    mem.write8(at, 0x5A);
    pair(m, kGraphicsIndex, kGraphicsMode, 0x01, quiet);
    mem.write8(at, 0x5A);
    pair(m, kGraphicsIndex, kReadMap, static_cast<std::uint8_t>(plane & 3), quiet);
    const std::uint8_t read = mem.read8(at);
    // Back to mode 0, or later writes would store the latches instead of the processor's data.
    pair(m, kGraphicsIndex, kGraphicsMode, 0x00, quiet);
    return read;
}

void kbc_command(machine::Machine& m, std::uint8_t command)
{
    wait_status(m, kInputFull, false);
    m.out8(kKbcStatus, command);
}

void kbc_data(machine::Machine& m, std::uint8_t value)
{
    wait_status(m, kInputFull, false);
    m.out8(kKbcData, value);
}

std::uint8_t kbc_read(machine::Machine& m)
{
    wait_status(m, kOutputFull, true);
    return m.in8(kKbcData);
}

void keyboard_command(machine::Machine& m, std::uint8_t command)
{
    kbc_data(m, command);
    // The answer is discarded unchecked, but reading it empties the output buffer for the next
    // exchange.
    kbc_read(m);
}

std::uint8_t read_kbc_state_byte(machine::Machine& m)
{
    kbc_command(m, kVersionAnswer);
    std::uint8_t state = 0;
    // All 20 bytes are taken although one is kept; stopping early would leave the rest for the
    // next kbc_read to mistake for its own answer.
    for (std::size_t i = 0; i < kAnswerBytes; ++i) {
        const std::uint8_t b = kbc_read(m);
        if (i == kStateByte) state = b;
    }
    return state;
}

std::uint8_t read_system_register(machine::Machine& m, std::uint8_t index)
{
    return read_pair(m, kSystemIndex, index);
}

void write_system_register(machine::Machine& m, std::uint8_t index, std::uint8_t value)
{
    pair(m, kSystemIndex, index, value, false);
}

} // namespace groups::display
