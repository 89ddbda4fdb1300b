// The memory arena: base memory from DOS's first free paragraph to the top, cut into blocks, each headed by a
// memory control block (MCB) in simulated memory, where the programs (and the memory tests) see and may break it.
//
// A block's segment is the paragraph after its MCB; sizes are in paragraphs. Allocation takes the first block
// that fits (or the best or the last, as AH=58h sets), and splits off what is left; freeing marks the block free;
// adjacent free blocks are joined when an allocation or a resize walks over them, as DOS does. A chain that no
// longer reads as one (a signature other than 'M' or 'Z', a block running past the top) is reported as destroyed
// (error 07h) and never walked further.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "machine/core/memory.h"

namespace machine::dos {

enum class FitStrategy : std::uint8_t { first = 0, best = 1, last = 2 };

struct ArenaBlock {
    std::uint16_t segment = 0; // the block itself (its MCB is one paragraph below)
    std::uint16_t paragraphs = 0;
    std::uint16_t owner = 0;
    bool last = false;
};

// A block, or the DOS error with (for 08h) the largest size that would have fitted.
struct ArenaResult {
    std::uint16_t segment = 0;
    std::uint16_t error = 0;
    std::uint16_t largest = 0;
    explicit operator bool() const { return error == 0; }
};

class MemoryArena {
public:
    explicit MemoryArena(Memory& memory) : memory_(memory) {}

    // One free block from `first_mcb` + 1 to just below `end_segment`.
    void reset(std::uint16_t first_mcb, std::uint16_t end_segment);
    std::uint16_t first_mcb() const { return first_mcb_; }
    std::uint16_t end_segment() const { return end_; }

    ArenaResult allocate(std::uint16_t paragraphs, std::uint16_t owner, FitStrategy strategy = FitStrategy::first);
    // The DOS error: 0, 07h (chain destroyed) or 09h (no block there).
    std::uint16_t release(std::uint16_t segment);
    // 0, 07h, 09h, or 08h with the largest size the block can reach in `largest`.
    ArenaResult resize(std::uint16_t segment, std::uint16_t paragraphs);
    // The largest free block (after joining neighbours), 0 when the chain is destroyed.
    std::uint16_t largest_free();

    // The blocks in chain order; empty with `intact` false when the chain is destroyed.
    std::vector<ArenaBlock> blocks(bool* intact = nullptr) const;
    // The block whose MCB is at `segment` - 1, when it lies on the chain.
    bool is_block(std::uint16_t segment) const;
    std::uint16_t owner_of(std::uint16_t segment) const;
    void set_owner(std::uint16_t segment, std::uint16_t owner);
    // The name field of DOS 4 and later: up to 8 characters, zero-padded.
    void set_name(std::uint16_t segment, std::string_view name);
    // Frees every block of `owner`; the segments freed.
    std::vector<std::uint16_t> release_owned_by(std::uint16_t owner);

private:
    RecordView mcb(std::uint16_t block_segment) const;
    // Joins the free blocks that follow a free block at `segment`.
    void join_free(std::uint16_t segment);
    void split(std::uint16_t segment, std::uint16_t paragraphs);

    Memory& memory_;
    std::uint16_t first_mcb_ = 0;
    std::uint16_t end_ = 0;
};

} // namespace machine::dos
