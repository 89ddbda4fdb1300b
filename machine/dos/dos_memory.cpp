#include "machine/dos/dos_memory.h"

#include <algorithm>

#include "machine/dos/dos_layout.h"

namespace machine::dos {

namespace {

constexpr std::uint32_t linear(std::uint16_t segment) { return static_cast<std::uint32_t>(segment) << 4; }

} // namespace

RecordView MemoryArena::mcb(std::uint16_t block_segment) const
{
    return RecordView(memory_, linear(static_cast<std::uint16_t>(block_segment - 1)));
}

void MemoryArena::reset(std::uint16_t first_mcb, std::uint16_t end_segment)
{
    first_mcb_ = first_mcb;
    end_ = end_segment;
    RecordView m(memory_, linear(first_mcb));
    m.set_byte(mcb::kSignature, mcb::kLast);
    m.set_word(mcb::kOwner, mcb::kFree);
    m.set_word(mcb::kSize, static_cast<std::uint16_t>(end_segment - first_mcb - 1));
    for (std::uint16_t i = 5; i < 16; ++i) m.set_byte(i, 0);
}

std::vector<ArenaBlock> MemoryArena::blocks(bool* intact) const
{
    std::vector<ArenaBlock> out;
    std::uint32_t at = first_mcb_;
    for (;;) {
        const RecordView m(memory_, linear(static_cast<std::uint16_t>(at)));
        const std::uint8_t signature = m.byte(mcb::kSignature);
        const std::uint32_t next = at + 1 + m.word(mcb::kSize);
        if ((signature != mcb::kMiddle && signature != mcb::kLast) || next > end_) {
            if (intact) *intact = false;
            return {};
        }
        out.push_back({static_cast<std::uint16_t>(at + 1), m.word(mcb::kSize), m.word(mcb::kOwner),
                       signature == mcb::kLast});
        if (signature == mcb::kLast) break;
        at = next;
    }
    if (intact) *intact = true;
    return out;
}

bool MemoryArena::is_block(std::uint16_t segment) const
{
    const auto all = blocks();
    return std::any_of(all.begin(), all.end(), [&](const ArenaBlock& b) { return b.segment == segment; });
}

std::uint16_t MemoryArena::owner_of(std::uint16_t segment) const { return mcb(segment).word(mcb::kOwner); }

void MemoryArena::set_owner(std::uint16_t segment, std::uint16_t owner) { mcb(segment).set_word(mcb::kOwner, owner); }

void MemoryArena::set_name(std::uint16_t segment, std::string_view name)
{
    RecordView m = mcb(segment);
    for (std::uint16_t i = 0; i < 8; ++i)
        m.set_byte(mcb::kName + i, i < name.size() ? static_cast<std::uint8_t>(name[i]) : 0);
}

void MemoryArena::join_free(std::uint16_t segment)
{
    RecordView m = mcb(segment);
    while (m.word(mcb::kOwner) == mcb::kFree && m.byte(mcb::kSignature) == mcb::kMiddle) {
        const auto next = static_cast<std::uint16_t>(segment + m.word(mcb::kSize) + 1);
        const RecordView n = mcb(next);
        const std::uint8_t signature = n.byte(mcb::kSignature);
        if (n.word(mcb::kOwner) != mcb::kFree || (signature != mcb::kMiddle && signature != mcb::kLast)) return;
        if (next + n.word(mcb::kSize) > end_) return;
        m.set_word(mcb::kSize, static_cast<std::uint16_t>(m.word(mcb::kSize) + 1 + n.word(mcb::kSize)));
        m.set_byte(mcb::kSignature, signature);
    }
}

void MemoryArena::split(std::uint16_t segment, std::uint16_t paragraphs)
{
    RecordView m = mcb(segment);
    const std::uint16_t size = m.word(mcb::kSize);
    if (size <= paragraphs) return;
    const auto rest = static_cast<std::uint16_t>(segment + paragraphs + 1);
    RecordView r = mcb(rest);
    r.set_byte(mcb::kSignature, m.byte(mcb::kSignature));
    r.set_word(mcb::kOwner, mcb::kFree);
    r.set_word(mcb::kSize, static_cast<std::uint16_t>(size - paragraphs - 1));
    for (std::uint16_t i = 5; i < 16; ++i) r.set_byte(i, 0);
    m.set_byte(mcb::kSignature, mcb::kMiddle);
    m.set_word(mcb::kSize, paragraphs);
    join_free(rest);
}

ArenaResult MemoryArena::allocate(std::uint16_t paragraphs, std::uint16_t owner, FitStrategy strategy)
{
    bool intact = false;
    for (const ArenaBlock& b : blocks(&intact))
        if (b.owner == mcb::kFree) join_free(b.segment);
    const auto all = blocks(&intact);
    if (!intact) return {.error = error::arena_destroyed};

    const ArenaBlock* chosen = nullptr;
    std::uint16_t largest = 0;
    for (const ArenaBlock& b : all) {
        if (b.owner != mcb::kFree) continue;
        largest = std::max(largest, b.paragraphs);
        if (b.paragraphs < paragraphs) continue;
        if (!chosen || strategy == FitStrategy::last) chosen = &b;
        else if (strategy == FitStrategy::best && b.paragraphs < chosen->paragraphs) chosen = &b;
    }
    if (!chosen) return {.error = error::insufficient_memory, .largest = largest};

    std::uint16_t segment = chosen->segment;
    if (strategy == FitStrategy::last && chosen->paragraphs > paragraphs) {
        // The top of the block: what stays free below keeps its MCB, the new block gets one of its own.
        const auto keep = static_cast<std::uint16_t>(chosen->paragraphs - paragraphs - 1);
        RecordView m = mcb(segment);
        const std::uint8_t signature = m.byte(mcb::kSignature);
        m.set_byte(mcb::kSignature, mcb::kMiddle);
        m.set_word(mcb::kSize, keep);
        segment = static_cast<std::uint16_t>(segment + keep + 1);
        RecordView t = mcb(segment);
        t.set_byte(mcb::kSignature, signature);
        t.set_word(mcb::kSize, paragraphs);
        for (std::uint16_t i = 5; i < 16; ++i) t.set_byte(i, 0);
    } else {
        split(segment, paragraphs);
    }
    set_owner(segment, owner);
    return {.segment = segment};
}

std::uint16_t MemoryArena::release(std::uint16_t segment)
{
    bool intact = false;
    const auto all = blocks(&intact);
    if (!intact) return error::arena_destroyed;
    if (std::none_of(all.begin(), all.end(), [&](const ArenaBlock& b) { return b.segment == segment; }))
        return error::invalid_block;
    set_owner(segment, mcb::kFree);
    return 0;
}

ArenaResult MemoryArena::resize(std::uint16_t segment, std::uint16_t paragraphs)
{
    bool intact = false;
    const auto all = blocks(&intact);
    if (!intact) return {.error = error::arena_destroyed};
    const auto it = std::find_if(all.begin(), all.end(), [&](const ArenaBlock& b) { return b.segment == segment; });
    if (it == all.end()) return {.error = error::invalid_block};

    if (paragraphs > it->paragraphs) {
        // What the block reaches by taking in the free blocks right above it.
        std::uint32_t reach = it->paragraphs;
        auto last = it;
        for (auto n = std::next(it); n != all.end() && n->owner == mcb::kFree && !last->last; ++n) {
            reach += 1u + n->paragraphs;
            last = n;
        }
        if (reach < paragraphs) {
            const auto largest = static_cast<std::uint16_t>(std::min(reach, 0xFFFFu));
            return {.error = error::insufficient_memory, .largest = largest};
        }
        RecordView m = mcb(segment);
        m.set_word(mcb::kSize, static_cast<std::uint16_t>(reach));
        m.set_byte(mcb::kSignature, last->last ? mcb::kLast : mcb::kMiddle);
    }
    split(segment, paragraphs);
    return {.segment = segment};
}

std::uint16_t MemoryArena::largest_free()
{
    bool intact = false;
    for (const ArenaBlock& b : blocks(&intact))
        if (b.owner == mcb::kFree) join_free(b.segment);
    std::uint16_t largest = 0;
    for (const ArenaBlock& b : blocks(&intact))
        if (b.owner == mcb::kFree) largest = std::max(largest, b.paragraphs);
    return intact ? largest : 0;
}

std::vector<std::uint16_t> MemoryArena::release_owned_by(std::uint16_t owner)
{
    std::vector<std::uint16_t> freed;
    for (const ArenaBlock& b : blocks()) {
        if (b.owner != owner) continue;
        set_owner(b.segment, mcb::kFree);
        freed.push_back(b.segment);
    }
    return freed;
}

} // namespace machine::dos
