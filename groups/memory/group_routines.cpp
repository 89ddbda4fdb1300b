/*
 * Turns what a memory sub-test found into module reports and clears the parity latches around
 * them. Progress and errors both pass through memory_status, which picks the differing byte of a
 * word only for an error. A latched parity error is reported at the last place the caller gives.
 */
#include "groups/memory/group_routines.h"

#include "groups/memory/memory_steps.h"

namespace groups::memory {

namespace {

constexpr std::uint16_t kPortB = 0x61;
constexpr std::uint16_t kCmosIndex = 0x70;
constexpr std::uint8_t kNmiOnShutdownIndex = 0x0F;
constexpr std::uint8_t kPulseBits = 0x30;
constexpr std::uint16_t kSystemIndexPort = 0xE4, kSystemDataPort = 0xE5;

std::uint8_t low(std::uint16_t w) { return static_cast<std::uint8_t>(w); }
std::uint8_t high(std::uint16_t w) { return static_cast<std::uint8_t>(w >> 8); }

} // namespace

void pulse_parity_latch_reset(State& s)
{
    machine::Machine& m = s.module.machine();
    const bool quiet = s.form.latch_pulse == LatchPulse::InterruptsOff;
    if (quiet) m.cpu().cli();
    const std::uint8_t was = m.in8(kPortB);
    s.put(var::kSavedPort61, was);
    // Raises bits 4 and 5, then lowers them: 04h gives 34h, then 04h. They end low even if found
    // high.
    m.out8(kPortB, static_cast<std::uint8_t>(was | kPulseBits));
    m.out8(kPortB, static_cast<std::uint8_t>(was & ~kPulseBits));
    if (quiet) m.cpu().sti();
}

void reset_latches(Module& m) { reset_parity_latches(m.machine()); }

void check_parity_error_latch(State& s, const Found& last)
{
    if (s.get(var::kParityCheck) != 'y') return;
    if (!parity_latched(s.module.machine())) return;
    // Cleared before the report, so the next check does not find the same error again.
    reset_latches(s.module);
    report_error(s, kParityError, last);
}

framework::module::Report memory_status(std::uint8_t status, const Found& at)
{
    framework::module::Report r{.unit = low(at.segment),
                                .address_high = high(at.segment),
                                .address_word = at.offset,
                                .write_data = low(at.expected),
                                .read_data = low(at.read)};
    // Equal low bytes mean the high byte differs: 125Ah expected and 135Ah read at 1234h become
    // 12h and 13h at 1235h.
    if (status != 0 && r.write_data == r.read_data) {
        r.write_data = high(at.expected);
        r.read_data = high(at.read);
        r.address_word = static_cast<std::uint16_t>(at.offset + 1);
    }
    return r;
}

void report_progress(State& s, std::uint16_t segment, std::uint16_t offset)
{
    s.module.report(memory_status(0, Found{.segment = segment, .offset = offset}));
}

void report_error(State& s, std::uint8_t status, const Found& at)
{
    s.put_word(var::kErrorSegment, at.segment);
    s.module.error(status, memory_status(status, at));
}

std::uint8_t read_system_register(machine::Machine& m, std::uint8_t index)
{
    m.out8(kSystemIndexPort, index);
    return m.in8(kSystemDataPort);
}

void end_group(Module& m)
{
    reset_latches(m);
    // Index 0Fh has bit 7 clear, which enables NMI; the latches are reset first so that an old
    // parity error cannot raise one.
    m.machine().out8(kCmosIndex, kNmiOnShutdownIndex);
    m.normal_end();
}

} // namespace groups::memory
