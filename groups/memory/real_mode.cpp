// Sub-tests 01 constant data, 02 address pattern and 03 refresh: base memory in real mode.
//
// Constant data and refresh test every 256-byte block from the record's start segment up, contents kept: the
// block is copied to a save buffer, filled, compared and copied back before anything is reported, so the
// vector table, the BIOS data, DOS and the program itself come through as they were. The address pattern
// writes without saving and stays above the work buffers.
#include <array>
#include <span>
#include <vector>

#include "framework/image/sys_parameter.h"
#include "groups/memory/group_routines.h"
#include "groups/memory/memory_steps.h"
#include "groups/memory/memory_texts.h"
#include "groups/memory/subtests.h"

namespace groups::memory {

namespace {

constexpr std::uint16_t kBlockBytes = 256;
constexpr std::uint16_t kBankSegments = 0x1000;
constexpr std::uint16_t kReportEvery = 0x0FFF; // a progress report each 4 KB
constexpr std::uint64_t kRefreshHold = 200;    // loop iterations between the fill and the compare

std::uint8_t low(std::uint16_t w) { return static_cast<std::uint8_t>(w); }
std::uint8_t high(std::uint16_t w) { return static_cast<std::uint8_t>(w >> 8); }

bool per_block(State& s) { return s.form.block_order == BlockOrder::AllPatternsPerBlock; }

// The patterns of the constant-data and refresh sub-tests when every block gets all of them in turn.
std::span<const std::uint16_t> block_patterns(State& s)
{
    static constexpr std::uint16_t kConstant[] = {0xFFFF, 0xAAAA, 0x5555, 0x0101};
    static constexpr std::uint16_t kRefresh[] = {0xAAAA, 0x5555};
    return s.subtest() == SubTest::Refresh ? std::span<const std::uint16_t>(kRefresh)
                                           : std::span<const std::uint16_t>(kConstant);
}

std::uint16_t first_pattern(State& s)
{
    if (per_block(s)) return block_patterns(s)[0];
    const bool refresh = s.subtest() == SubTest::Refresh;
    const bool constant_first = s.form.pattern_passes == PatternPasses::ConstantFirst;
    return refresh == constant_first ? 0xAAAA : 0xFFFF;
}

// The linear address one past the last byte tested.
std::uint32_t tested_end(State& s)
{
    const std::uint32_t end = std::uint32_t{s.word(var::kEndSegment)} << 4;
    return per_block(s) ? end + s.word(var::kEndRemainder) : end;
}

std::uint32_t linear(std::uint16_t segment, std::uint16_t offset)
{
    return (std::uint32_t{segment} << 4) + offset;
}

// INT 12H's base memory in whole 64 KB banks (or the record's end limit), the offset and segment at the start,
// and the range line.
void set_base_memory_test_range(State& s, std::uint16_t first_segment)
{
    machine::Registers r = s.module.program().regs();
    s.module.program().interrupt(0x12, r);
    const std::uint16_t kb = r.ax;
    s.put_word(var::kEndSegment, (kb / 64u) * kBankSegments);
    s.put_word(var::kEndRemainder, (kb % 64u) * 1024u);
    const std::uint16_t limit = s.word(var::kEndLimit);
    if (limit != 0 && (!per_block(s) || limit >= kBankSegments)) s.put_word(var::kEndSegment, limit & 0xF000);
    // Bank by bank, the end is checked after each bank: the first is tested whatever the limit says.
    if (!per_block(s) && s.word(var::kEndSegment) <= first_segment)
        s.put_word(var::kEndSegment, static_cast<std::uint16_t>((first_segment & 0xF000) + kBankSegments));
    s.put_word(var::kOffset, 0);
    s.put_word(var::kSegment, first_segment);
    s.put(var::kPatternIndex, 0);
    // The range shown is the range tested: a partial bank at the top is left out unless the form tests it.
    show_main_range(s, linear(first_segment, 0), tested_end(s) - 1);
}

// What stays the same over a whole run of the block loop, taken from the variables at each entry.
struct Walk {
    bool refresh;
    bool address_words; // the address pattern kept block by block
    bool per_block;
    std::span<const std::uint16_t> patterns; // all patterns per block
    std::uint16_t start_segment;
    std::uint32_t end; // one past the last byte tested
};

Walk walk_of(State& s)
{
    return Walk{.refresh = s.subtest() == SubTest::Refresh,
                .address_words = s.subtest() == SubTest::AddressPattern,
                .per_block = per_block(s),
                .patterns = block_patterns(s),
                .start_segment = s.word(var::kStartSegment),
                .end = tested_end(s)};
}

// The position of the block loop: kept in the variables whenever a report can come.
struct Position {
    std::uint16_t segment, offset, pattern;
    std::uint8_t index; // of the pattern, all patterns per block
};

Position load(State& s)
{
    return Position{s.word(var::kSegment), s.word(var::kOffset), s.word(var::kPattern), s.get(var::kPatternIndex)};
}

void store(State& s, const Position& at)
{
    s.put_word(var::kSegment, at.segment);
    s.put_word(var::kOffset, at.offset);
    s.put_word(var::kPattern, at.pattern);
    s.put(var::kPatternIndex, at.index);
}

// The words the block is filled with: the pattern (one word, repeated), or for the address pattern kept per
// block the segment XOR each word's offset.
struct BlockFill {
    std::array<std::uint8_t, kBlockBytes> bytes{};
    std::size_t length = 2;
    std::span<const std::uint8_t> pattern() const { return std::span(bytes).first(length); }
    std::uint16_t word_at(std::uint16_t offset) const
    {
        const std::size_t i = offset % length;
        return static_cast<std::uint16_t>(bytes[i] | bytes[i + 1] << 8);
    }
};

BlockFill block_fill(const Walk& w, const Position& at)
{
    BlockFill f;
    if (!w.address_words) {
        const std::uint16_t pattern = w.per_block ? w.patterns[at.index] : at.pattern;
        f.bytes[0] = low(pattern);
        f.bytes[1] = high(pattern);
        return f;
    }
    f.length = kBlockBytes;
    for (std::uint16_t i = 0; i < kBlockBytes; i += 2) {
        const auto word = static_cast<std::uint16_t>(at.segment ^ (at.offset + i));
        f.bytes[i] = low(word);
        f.bytes[i + 1u] = high(word);
    }
    return f;
}

// One block, tested with interrupts off. The save buffer is the one on the far side of the boundary from the
// block, so the buffer in use never lies in the block.
void test_block(State& s, const Walk& w, const Position& at)
{
    machine::Machine& mc = s.module.machine();
    const auto fill = block_fill(w, at);
    const std::uint32_t block = mc.address(at.segment, at.offset, kBlockBytes);
    const std::uint32_t save = s.v.base() + (block < s.v.base() + var::kBoundary ? var::kSaveUpper : var::kSaveLower);

    mc.cpu().cli();
    const std::optional<Mismatch> differs =
        test_block_kept(mc, block, save, kBlockBytes, fill.pattern(), w.refresh ? kRefreshHold : 0);
    if (differs) {
        mc.cpu().sti();
        report_error(s, kDataCompareError,
                     Found{.segment = at.segment, .offset = static_cast<std::uint16_t>(at.offset + (differs->address - block)),
                           .expected = differs->expected, .read = differs->read});
    }
    const std::uint16_t expected = fill.word_at(0);
    check_parity_error_latch(s, Found{.segment = at.segment, .offset = at.offset, .expected = expected,
                                      .read = expected});
    mc.cpu().sti();
}

// The position after `at`; false when the sub-test is done.
bool advance(const Walk& w, Position& at)
{
    if (w.per_block) {
        const std::size_t count = w.address_words ? 1 : w.patterns.size();
        if (at.index + 1u < count) {
            ++at.index;
            return true;
        }
        at.index = 0;
    }
    at.offset = static_cast<std::uint16_t>(at.offset + kBlockBytes);
    if (at.offset == 0) at.segment = static_cast<std::uint16_t>(at.segment + kBankSegments);
    if (linear(at.segment, at.offset) < w.end) return true;
    if (w.per_block) return false;

    at.pattern = static_cast<std::uint16_t>(at.pattern - 0x5555);
    if (at.pattern == 0xAAAB || (at.pattern == 0x0000 && w.refresh)) return false;
    at.offset = 0;
    at.segment = w.start_segment;
    return true;
}

// From the current block on: a progress report every 4 KB (unless the block is the one a retry tests again),
// the block test, the next position, to the end.
[[noreturn]] void run_blocks(State& s, bool report)
{
    const Walk w = walk_of(s);
    Position at = load(s);
    for (;;) {
        if (report && (at.offset & kReportEvery) == 0 && at.index == 0) report_progress(s, at.segment, at.offset);
        report = true;
        test_block(s, w, at);
        if (!advance(w, at)) end_group(s.module);
        store(s, at);
    }
}

std::uint16_t work_bank(State& s)
{
    return static_cast<std::uint16_t>(s.module.sys().word(framework::sys::kBufferSegment) + kBankSegments);
}

// The address pattern's bytes of a segment: offset low byte XOR offset high byte XOR segment high byte.
std::vector<std::uint8_t> address_bytes(std::uint16_t segment)
{
    std::vector<std::uint8_t> bytes(0x10000);
    for (std::uint32_t off = 0; off < bytes.size(); ++off)
        bytes[off] = static_cast<std::uint8_t>((off & 0xFF) ^ (off >> 8) ^ high(segment));
    return bytes;
}

// The rest of the current segment from the current offset, written (phase 0) or compared (phase 1) with
// interrupts off.
void test_segment(State& s)
{
    machine::Machine& mc = s.module.machine();
    machine::Memory& mem = mc.memory();
    const std::uint16_t segment = s.word(var::kSegment), offset = s.word(var::kOffset);
    const auto length = static_cast<std::uint32_t>(0x10000 - offset);
    const std::vector<std::uint8_t> bytes = address_bytes(segment);
    const std::span<const std::uint8_t> rest = std::span(bytes).subspan(offset);
    const std::uint32_t at = mc.address(segment, offset, length);

    mc.cpu().cli();
    if (s.get(var::kAddressPhase) == 0) mem.write_block(at, rest);
    else if (const std::optional<std::uint32_t> differs = mem.compare_pattern(at, length, rest)) {
        const auto failing = static_cast<std::uint16_t>(offset + (*differs - at));
        const std::uint8_t read = mem.read8(*differs);
        mc.cpu().sti();
        s.put_word(var::kOffset, failing);
        report_error(s, kDataCompareError,
                     Found{.segment = segment, .offset = failing, .expected = bytes[failing], .read = read});
    }
    check_parity_error_latch(s, Found{.segment = segment, .offset = 0xFFFF, .expected = bytes[0xFFFF],
                                      .read = bytes[0xFFFF]});
    mc.cpu().sti();
}

// From the current segment and offset: segment by segment to the end of the range, then the verify phase.
[[noreturn]] void run_segments(State& s, bool report)
{
    for (;;) {
        if (report) report_progress(s, s.word(var::kSegment), s.word(var::kOffset));
        report = true;
        test_segment(s);
        s.put_word(var::kOffset, 0);
        const auto next = static_cast<std::uint16_t>(s.word(var::kSegment) + kBankSegments);
        s.put_word(var::kSegment, next);
        if (linear(next, 0) < tested_end(s)) continue;
        s.put(var::kAddressPhase, s.get(var::kAddressPhase) + 1u);
        if (s.get(var::kAddressPhase) >= 2) end_group(s.module);
        s.put_word(var::kSegment, work_bank(s));
    }
}

// Resume points reload the segment of the report and pulse the latches again.
void reload(State& s)
{
    s.put_word(var::kSegment, s.word(var::kErrorSegment));
    pulse_parity_latch_reset(s);
}

} // namespace

void constant_data(State& s)
{
    s.module.set_continue(kBlockNext);
    s.module.set_retry(kBlockRetry);
    pulse_parity_latch_reset(s);
    set_base_memory_test_range(s, s.word(var::kStartSegment));
    s.put_word(var::kPattern, first_pattern(s));
    run_blocks(s, true);
}

void block_next(State& s)
{
    reload(s);
    Position at = load(s);
    if (!advance(walk_of(s), at)) end_group(s.module);
    store(s, at);
    run_blocks(s, true);
}

void block_retry(State& s)
{
    reload(s);
    run_blocks(s, false);
}

void address_pattern(State& s)
{
    if (per_block(s)) {
        // Kept like the constant data: the same range, block by block.
        constant_data(s);
    }
    s.module.set_continue(kSegmentNext);
    s.module.set_retry(kSegmentRetry);
    pulse_parity_latch_reset(s);
    set_base_memory_test_range(s, work_bank(s));
    s.put(var::kAddressPhase, 0);
    run_segments(s, true);
}

void segment_next(State& s)
{
    reload(s);
    s.put_word(var::kOffset, 0);
    const auto next = static_cast<std::uint16_t>(s.word(var::kSegment) + kBankSegments);
    s.put_word(var::kSegment, next);
    if (linear(next, 0) >= tested_end(s)) {
        s.put(var::kAddressPhase, s.get(var::kAddressPhase) + 1u);
        if (s.get(var::kAddressPhase) >= 2) end_group(s.module);
        s.put_word(var::kSegment, work_bank(s));
    }
    run_segments(s, true);
}

void segment_retry(State& s)
{
    reload(s);
    run_segments(s, false);
}

} // namespace groups::memory
