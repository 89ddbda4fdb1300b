/*
 * Tests memory in place and drives the hardware around it. Both memory tests copy the region to a
 * save area, write a pattern, compare, take the failing value and only then copy the contents
 * back. For extended memory a caller arms the shutdown resume, switches through INT 15H, tests
 * windows and leaves by a reset through the keyboard controller, after which the resume is
 * cleared. The steps keep their state in the machine, apart from a per-thread cache of fill data.
 */
#include "groups/memory/memory_steps.h"

#include <string>
#include <vector>

#include "machine/assembly/machine.h"
#include "machine/bios/data_area.h"
#include "machine/core/signals.h"

namespace groups::memory {

namespace {

constexpr std::uint16_t kPortB = 0x61;
constexpr std::uint8_t kLatches = 0xC0; // parity check (bit 7), channel check (bit 6)
constexpr std::uint8_t kLatchResetBits = 0x0C;
constexpr std::uint16_t kCmosIndex = 0x70, kCmosData = 0x71;
// Bit 7 of the CMOS index port masks NMI, so it is ORed into each index written here.
constexpr std::uint8_t kNmiOffIndex = 0x80;
constexpr std::uint8_t kShutdownCode = 0x0F, kResumeWithEoi = 0x05;
constexpr std::uint16_t kKbcStatus = 0x64, kKbcData = 0x60;
constexpr std::uint8_t kPulseReset = 0xFE, kReadOutputPort = 0xD0;
// Every wait on the keyboard controller ends: a controller that never answers must not hang the test.
constexpr int kControllerPolls = 1000;
constexpr int kResetTries = 16;
constexpr std::uint32_t kWindowBytes = 0x10000;

std::uint8_t low(std::uint16_t w) { return static_cast<std::uint8_t>(w); }
std::uint8_t high(std::uint16_t w) { return static_cast<std::uint8_t>(w >> 8); }

// The words of the descending-word fill: the first the pattern, each next one less. Successive windows
// alternate between two first words, so the last two are kept.
const std::vector<std::uint8_t>& descending_words(std::uint16_t first)
{
    struct Laid {
        std::uint16_t first;
        std::vector<std::uint8_t> bytes;
    };
    // The returned reference points into this list, so it holds only until a call with a first
    // word not yet kept, which may drop or move the entries.
    thread_local std::vector<Laid> laid;
    for (const Laid& l : laid)
        if (l.first == first) return l.bytes;
    if (laid.size() == 2) laid.erase(laid.begin());
    std::vector<std::uint8_t> bytes(kWindowBytes);
    for (std::uint32_t i = 0; i < kWindowBytes / 2; ++i) {
        // The subtraction wraps at 16 bits: a first word of 0000h is followed by FFFFh, then
        // FFFEh. With 32768 words in a window no value repeats, so a misdirected address shows up
        // as a wrong word.
        const auto w = static_cast<std::uint16_t>(first - i);
        bytes[2 * i] = low(w);
        bytes[2 * i + 1] = high(w);
    }
    laid.push_back({first, std::move(bytes)});
    return laid.back().bytes;
}

// The controller's input buffer empty, then its output port read until it shows the A20 gate open.
void wait_for_a20_gate(machine::Machine& m)
{
    for (int tries = 0; tries < kControllerPolls; ++tries) {
        for (int i = 0; i < kControllerPolls && (m.in8(kKbcStatus) & 0x02); ++i) {}
        // Command D0h puts the output port's value in the data port. Status bit 1 must be clear
        // before the command is sent and status bit 0 set before the answer is read; bit 1 of the
        // answer is the A20 gate.
        m.out8(kKbcStatus, kReadOutputPort);
        for (int i = 0; i < kControllerPolls && !(m.in8(kKbcStatus) & 0x01); ++i) {}
        if (m.in8(kKbcData) & 0x02) return;
    }
}

} // namespace

std::optional<Mismatch> test_block_kept(machine::Machine& m, std::uint32_t block, std::uint32_t save,
                                        std::uint16_t length, std::span<const std::uint8_t> pattern,
                                        std::uint64_t hold)
{
    machine::Memory& mem = m.memory();
    // The save must come first, since the fill destroys the only other copy.
    mem.copy(save, block, length);
    mem.fill_pattern(block, length, pattern);
    if (hold) m.busy_loop(hold);
    const std::optional<std::uint32_t> differs = mem.compare_pattern(block, length, pattern);
    std::optional<Mismatch> found;
    if (differs) {
        // Rounds the differing byte down to its word: a difference at offset 83h gives word 82h,
        // and with a four-byte pattern i is 2, so the expected value is built from pattern[2] and
        // pattern[3]. An odd pattern length could index past its end.
        const auto word = static_cast<std::uint32_t>((*differs - block) & ~1u);
        const std::size_t i = word % pattern.size();
        found = Mismatch{.address = block + word,
                         .expected = static_cast<std::uint16_t>(pattern[i] | pattern[i + 1] << 8),
                         .read = mem.read16(block + word)};
    }
    // Runs on a mismatch too, and after the failing word was read, because the copy overwrites it.
    mem.copy(block, save, length);
    return found;
}

bool parity_latched(machine::Machine& m) { return (m.in8(kPortB) & kLatches) != 0; }

void reset_parity_latches(machine::Machine& m)
{
    // The other bits of port 61h are written back as read, so speaker and timer gate keep their
    // setting. Bits 2 and 3 end at 0, which enables both checks again.
    const std::uint8_t was = m.in8(kPortB);
    m.out8(kPortB, static_cast<std::uint8_t>(was | kLatchResetBits));
    m.out8(kPortB, static_cast<std::uint8_t>(was & ~kLatchResetBits));
}

void set_shutdown_resume(machine::Machine& m, machine::CodeAddress resume)
{
    // Interrupts stay off so that no handler sees half a pointer or selects another CMOS register
    // between the index and data writes.
    m.cpu().cli();
    m.write16(machine::bda::kSegment, machine::bda::kResumePointer, resume.offset);
    m.write16(machine::bda::kSegment, machine::bda::kResumePointer + 2, resume.segment);
    m.out8(kCmosIndex, static_cast<std::uint8_t>(kNmiOffIndex | kShutdownCode));
    // With code 05h the BIOS sends an end of interrupt and jumps through the pointer at 40:67h
    // instead of running its power-on test.
    m.out8(kCmosData, kResumeWithEoi);
    m.cpu().sti();
}

void clear_shutdown_resume(machine::Machine& m)
{
    m.out8(kCmosIndex, static_cast<std::uint8_t>(kNmiOffIndex | kShutdownCode));
    m.out8(kCmosData, 0x00);
    m.write16(machine::bda::kSegment, machine::bda::kResumePointer, 0);
    m.write16(machine::bda::kSegment, machine::bda::kResumePointer + 2, 0);
}

std::uint8_t switch_to_protected_mode(machine::Machine& m, machine::CodeAddress table, std::uint8_t irq0_base,
                                      std::uint8_t irq8_base)
{
    machine::Registers r;
    r.ah = 0x89;
    r.bh = irq0_base;
    r.bl = irq8_base;
    r.ds = r.es = table.segment;
    r.si = table.offset;
    m.interrupt(0x15, r);
    return r.ah;
}

WindowOutcome test_window_kept(machine::Machine& m, std::uint32_t window, std::uint32_t save, WindowFill fill,
                               std::uint16_t pattern, const std::function<void(bool)>& saved)
{
    machine::Memory& mem = m.memory();
    mem.copy(save, window, kWindowBytes);
    // Told only once the copy is complete; earlier, a put-back would write stale save data over
    // the window.
    if (saved) saved(true);

    WindowOutcome outcome;
    std::optional<std::uint32_t> differs;
    // The byte fills report single bytes, high half zero; the descending fill replaces this with a
    // whole word.
    std::uint16_t expected = low(pattern), read = 0;
    switch (fill) {
    case WindowFill::Bytes:
        mem.fill(window, kWindowBytes, low(pattern));
        differs = mem.compare(window, kWindowBytes, low(pattern));
        if (differs) read = mem.read8(*differs);
        break;
    case WindowFill::DescendingWords: {
        const std::vector<std::uint8_t>& words = descending_words(pattern);
        mem.write_block(window, words);
        differs = mem.compare_pattern(window, kWindowBytes, words);
        if (differs) {
            *differs = window + ((*differs - window) & ~1u);
            // For pattern FFFFh and a bad byte at offset 1235h, i is 1234h and the expected word
            // is FFFFh - 091Ah = F6E5h.
            const std::uint32_t i = *differs - window;
            expected = static_cast<std::uint16_t>(words[i] | words[i + 1] << 8);
            read = mem.read16(*differs);
        }
        break;
    }
    case WindowFill::FirstByte:
        mem.write8(window, low(pattern));
        differs = mem.compare(window, 1, low(pattern));
        if (differs) read = mem.read8(window);
        break;
    }
    // The latches are read only after a clean compare, so a mismatch leaves `latched` false.
    if (differs) outcome.mismatch = Mismatch{.address = *differs, .expected = expected, .read = read};
    else outcome.latched = parity_latched(m);

    mem.copy(window, save, kWindowBytes);
    // Comes after the copy back, so an exception during that copy still finds the window marked as
    // needing it.
    if (saved) saved(false);
    return outcome;
}

void reset_through_controller(machine::Machine& m, bool wait_for_a20)
{
    if (wait_for_a20) wait_for_a20_gate(m);
    for (int i = 0; i < kResetTries; ++i) m.out8(kKbcStatus, kPulseReset);
    // Reached only when none of the pulses ended execution here.
    throw machine::MachineFault("MEMORY TEST: the keyboard controller never reset the processor");
}

} // namespace groups::memory
