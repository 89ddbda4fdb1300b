/*
 * Fills the write buffer and chooses disk positions from tables and counters kept in the module's
 * variables, reached through State. lay_program_tables has to run before the cross-talk functions,
 * which work on the table it lays. Counting words fill whole sectors and the stamps then overwrite
 * the first 8 bytes, so stamping comes second. Random values all come from draws; with the
 * code-walking source the saved position moves on with each value, so the number and order of
 * draws decide what later calls get.
 */
#include "groups/harddisk/patterns.h"

#include <algorithm>
#include <array>

#include "groups/harddisk/work_buffers.h"

namespace groups::harddisk {

namespace {

constexpr std::uint8_t kFirstPatterns[8][3] = {{0xB5, 0xAD, 0xAD}, {0x4A, 0x52, 0x52}, {0xEB, 0x6D, 0xB6},
                                               {0x14, 0x92, 0x49}, {0x63, 0xB6, 0x3B}, {0x9C, 0x49, 0xC4},
                                               {0x2D, 0xB6, 0xDB}, {0xD2, 0x49, 0x24}};
constexpr std::uint8_t kDefaultDataWord[2] = {0x37, 0xB3};
// Patterns are 3 bytes long but stand 4 apart; the fourth byte is not part of the fill, though
// turning the table moves it along.
constexpr std::uint16_t kPatternSlot = 4;
constexpr std::uint16_t kStampBytes = 8;
constexpr std::uint16_t kTimerCounter = 0x40;

std::uint16_t transfer_length(State& s) { return s.word(var::kTransferLength); }

std::uint8_t high(unsigned v) { return static_cast<std::uint8_t>(v >> 8); }
std::uint8_t low(unsigned v) { return static_cast<std::uint8_t>(v); }

// A range of 0 would divide by zero: it gives 1.
unsigned pick(unsigned value, unsigned range) { return range == 0 ? 1 : value % range + 1; }

std::uint16_t timer_word(Module& m)
{
    // Read in a statement of its own because the operands of | have no fixed order, and the low
    // byte must be the first read.
    const std::uint8_t lo = m.machine().in8(kTimerCounter);
    return static_cast<std::uint16_t>(lo | m.machine().in8(kTimerCounter) << 8);
}

} // namespace

void lay_program_tables(Module& m)
{
    State s(m);
    // Laying the table again would undo the turns made since the first entry.
    if (s.get(var::kTablesSet)) return;
    for (std::uint16_t n = 0; n < 8; ++n)
        for (std::uint16_t i = 0; i < 3; ++i) s.put(static_cast<std::uint16_t>(var::kPatterns + kPatternSlot * n + i), kFirstPatterns[n][i]);
    s.put(var::kDataWord, kDefaultDataWord[0]);
    s.put(var::kDataWord + 1, kDefaultDataWord[1]);
    s.put(var::kTablesSet, 1);
}

void fill_crosstalk(Module& m, unsigned cylinder)
{
    State s(m);
    // Cylinder 13 AND 7 is 5, so its pattern starts 20 bytes into the table as it is currently
    // turned.
    const auto at = static_cast<std::uint16_t>(var::kPatterns + kPatternSlot * (cylinder & 7));
    const std::uint8_t pattern[3] = {s.get(at), s.get(at + 1u), s.get(at + 2u)};
    fill_write_buffer(m, transfer_length(s), pattern);
}

void turn_crosstalk_table(Module& m)
{
    State s(m);
    std::array<std::uint8_t, 8 * kPatternSlot> table{};
    for (std::uint16_t i = 0; i < table.size(); ++i) table[i] = s.get(var::kPatterns + i);
    // Reverse iterators make this a rotation towards higher addresses: bytes 28-31 move to 0-3 and
    // bytes 0-3 to 4-7. Eight turns restore the first order.
    std::rotate(table.rbegin(), table.rbegin() + kPatternSlot, table.rend());
    for (std::uint16_t i = 0; i < table.size(); ++i) s.put(var::kPatterns + i, table[i]);
}

void fill_counting_words(Module& m, const HardDiskVariant& v)
{
    State s(m);
    const unsigned pass = s.word(var::kPassAtInit);
    std::array<std::uint8_t, kSectorBytes> sector{};
    // The count starts at the first word written, wherever that is. With pass 5 and a start at
    // byte 8, bytes 0-7 stay zero, bytes 8-9 hold 00 05 and bytes 10-11 hold 00 06.
    const unsigned first = v.stamp_words_from_byte_0 ? 0 : kStampBytes;
    for (unsigned at = first, k = 0; at < kSectorBytes; at += 2, ++k) {
        sector[at] = high(pass + k);
        sector[at + 1] = low(pass + k);
    }
    fill_write_buffer(m, transfer_length(s), sector);
}

void stamp_sectors(Module& m, const HardDiskVariant& v)
{
    State s(m);
    const unsigned pass = s.word(var::kPassAtInit), cylinder = s.cylinder(), head = s.get(var::kHead);
    for (unsigned i = 0; i < s.get(var::kCount); ++i) {
        // Runs on without carrying into the head: first sector 16 and count 3 stamp 16, 17 and 18.
        const unsigned sector = s.get(var::kSector) + i;
        std::array<std::uint8_t, kStampBytes> stamp{0, 0, high(pass), low(pass), high(cylinder), low(cylinder),
                                                     static_cast<std::uint8_t>(head), static_cast<std::uint8_t>(sector)};
        if (v.stamp == Stamp::BlockNumber) {
            // Uses a fixed 4 heads and 17 sectors, not the drive's parameters. Cylinder 3, head 1,
            // sector 1 is block 221, so bytes 4-7 become 00 00 00 DD; the pass count in bytes 2-3
            // stays.
            const std::uint32_t block = (cylinder * 4 + head) * 17 + sector - 1;
            stamp[4] = static_cast<std::uint8_t>(block >> 24);
            stamp[5] = static_cast<std::uint8_t>(block >> 16);
            stamp[6] = static_cast<std::uint8_t>(block >> 8);
            stamp[7] = static_cast<std::uint8_t>(block);
        }
        put_write_buffer(m, static_cast<std::uint16_t>(kSectorBytes * i), stamp);
    }
}

// The source walks the module's own code one byte a draw, wrapping before its variables (which change as it
// runs); the value is the word there. The group init puts the position back to the start, so every pass draws
// the same values.
std::vector<std::uint16_t> draws(Module& m, const HardDiskVariant& v, std::size_t count)
{
    State s(m);
    std::vector<std::uint16_t> out(count);
    if (v.random == RandomSource::TimerCounter) {
        for (std::uint16_t& w : out) w = timer_word(m);
    } else {
        const unsigned start = m.code_start(), end = s.image_offset(0);
        unsigned at = s.word(var::kRandomAt);
        // The bytes the draws read: those after the position, or the whole stretch when they wrap.
        const bool wraps = at + 1 < start || at + count + 2 > end;
        const unsigned from = wraps ? start : at + 1;
        // One block read serves all the draws. Neighbouring words overlap by a byte, so count
        // draws without a wrap touch count + 1 bytes.
        std::vector<std::uint8_t> code(wraps ? end - start : count + 1);
        m.machine().memory().read_block((std::uint32_t{m.program().segment()} << 4) + from, code);
        for (std::uint16_t& w : out) {
            // The position moves before the read, and a word that would reach into the variables
            // is taken from the start instead: a saved position of end - 2 steps to end - 1 and
            // wraps.
            if (++at < start || at + 2 > end) at = start;
            w = static_cast<std::uint16_t>(code[at - from] | code[at - from + 1] << 8);
        }
        s.put_word(var::kRandomAt, at);
    }
    // With a count of 0 there is no last value to take, and the stored word stays.
    if (count) s.put_word(var::kRandomWord, out.back());
    return out;
}

std::uint16_t draw(Module& m, const HardDiskVariant& v) { return draws(m, v, 1)[0]; }

void draw_position(Module& m, const HardDiskVariant& v)
{
    State s(m);
    const std::uint16_t word = draw(m, v);
    const unsigned ce = s.word(var::kCeCylinder), start = s.word(var::kStartCylinder);
    // pick gives at least 1, so the doubling below always grows; a 0 would loop for ever. With CE
    // cylinder 614 and start 500, word 199 gives 200, then 400, then 800, limited to 614.
    unsigned cylinder = pick(word, ce);
    while (cylinder < start) cylinder *= 2;
    s.put_word(var::kCylinder, std::min(cylinder, ce));
    // Taken from the same word as the cylinder, so a position costs one draw. The last head acts
    // as a bit mask: 3 gives heads 0 to 3.
    s.put(var::kHead, (word & 0xFF) & s.get(var::kLastHead));
}

void draw_operation(Module& m, const HardDiskVariant& v)
{
    State s(m);
    const unsigned sectors = s.get(var::kSectors);
    // Drawn first because it sets how many data values follow. A count of 17 uses 1 draw here,
    // 8704 for data (one per byte, low half kept), 1 for the position and 1 for the sector.
    const auto count = static_cast<std::uint8_t>(pick(draw(m, v) & 0xFF, sectors));
    s.put(var::kCount, count);
    s.put_word(var::kTransferLength, kSectorBytes * count);
    const std::vector<std::uint16_t> data = draws(m, v, kSectorBytes * count);
    std::vector<std::uint8_t> bytes(data.size());
    std::transform(data.begin(), data.end(), bytes.begin(), [](std::uint16_t w) { return low(w); });
    put_write_buffer(m, 0, bytes);
    draw_position(m, v);
    s.put(var::kSector, pick(draw(m, v) & 0xFF, sectors));
    const bool last_track = s.cylinder() == s.word(var::kLastCylinder) && s.get(var::kHead) == s.get(var::kLastHead);
    // No track follows this one, so the transfer shrinks to one sector. With 17 sectors, sector 10
    // and count 8 give 17 and are cut, although they end on the last sector; sector 9 gives 16 and
    // stays.
    if (last_track && s.get(var::kSector) + count - 1u >= sectors) {
        s.put(var::kCount, 1);
        s.put_word(var::kTransferLength, kSectorBytes);
    }
}

} // namespace groups::harddisk
