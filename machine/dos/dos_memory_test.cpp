#include "machine/dos/dos_memory.h"

#include <gtest/gtest.h>

#include "machine/dos/dos_layout.h"

namespace machine::dos {
namespace {

constexpr std::uint16_t kFirst = 0x0300;
constexpr std::uint16_t kTop = 0xA000;
constexpr std::uint16_t kAll = kTop - kFirst - 1;

class DosArena : public ::testing::Test {
protected:
    Memory memory{Memory::Layout{640, 0}};
    MemoryArena arena{memory};
    void SetUp() override { arena.reset(kFirst, kTop); }

    std::vector<std::pair<std::uint16_t, std::uint16_t>> layout() const // (size, owner) per block
    {
        std::vector<std::pair<std::uint16_t, std::uint16_t>> out;
        for (const ArenaBlock& b : arena.blocks()) out.emplace_back(b.paragraphs, b.owner);
        return out;
    }
};

TEST_F(DosArena, AllocateSplitsAndFreeBlocksJoinAgain)
{
    const ArenaResult a = arena.allocate(0x100, 0x1000);
    const ArenaResult b = arena.allocate(0x200, 0x1000);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a.segment, kFirst + 1);
    EXPECT_EQ(b.segment, a.segment + 0x101);
    EXPECT_EQ(layout(), (std::vector<std::pair<std::uint16_t, std::uint16_t>>{
                            {0x100, 0x1000}, {0x200, 0x1000}, {kAll - 0x302, 0}}));
    EXPECT_EQ(arena.release(a.segment), 0);
    EXPECT_EQ(arena.release(b.segment), 0);
    EXPECT_EQ(arena.largest_free(), kAll) << "the three free blocks are one again";
    EXPECT_EQ(arena.blocks().size(), 1u);
}

TEST_F(DosArena, TooLargeAnAskNamesTheLargestBlock)
{
    const ArenaResult a = arena.allocate(0x100, 0x1000);
    arena.allocate(0x100, 0x1000);
    arena.release(a.segment);
    const ArenaResult r = arena.allocate(0xFFFF, 0x1000);
    EXPECT_EQ(r.error, error::insufficient_memory);
    EXPECT_EQ(r.largest, kAll - 0x202);
}

TEST_F(DosArena, Strategies)
{
    // Free blocks of 0x300, then 0x100, then the rest.
    const std::uint16_t first = arena.allocate(0x300, 1).segment;
    arena.allocate(0x10, 1);
    const std::uint16_t second = arena.allocate(0x100, 1).segment;
    arena.allocate(0x10, 1);
    arena.release(first);
    arena.release(second);
    EXPECT_EQ(arena.allocate(0x80, 2, FitStrategy::first).segment, first);
    EXPECT_EQ(arena.allocate(0x80, 2, FitStrategy::best).segment, second);
    EXPECT_EQ(arena.allocate(0x80, 2, FitStrategy::last).segment, kTop - 0x80) << "the top of the last block";
}

TEST_F(DosArena, ResizeShrinksGrowsAndSaysHowFarItCanGrow)
{
    const std::uint16_t a = arena.allocate(0x100, 1).segment;
    const std::uint16_t b = arena.allocate(0x100, 1).segment;
    EXPECT_FALSE(arena.resize(a, 0x180)) << "the next block is taken";
    EXPECT_EQ(arena.resize(a, 0x180).largest, 0x100);
    arena.release(b);
    EXPECT_TRUE(arena.resize(a, 0x180)) << "it takes in the free block above";
    EXPECT_TRUE(arena.resize(a, 0x040));
    EXPECT_EQ(arena.largest_free(), kAll - 0x41);
    const ArenaResult all = arena.resize(a, 0xFFFF);
    EXPECT_EQ(all.error, error::insufficient_memory);
    EXPECT_EQ(all.largest, kAll);
}

TEST_F(DosArena, WrongBlocksAndABrokenChain)
{
    const std::uint16_t a = arena.allocate(0x100, 1).segment;
    EXPECT_EQ(arena.release(a + 1), error::invalid_block);
    EXPECT_EQ(arena.resize(0x5000, 1).error, error::invalid_block);
    memory.poke((a - 1u) << 4, 'X'); // a program wrote over the MCB
    EXPECT_EQ(arena.allocate(1, 1).error, error::arena_destroyed);
    EXPECT_EQ(arena.release(a), error::arena_destroyed);
    EXPECT_EQ(arena.largest_free(), 0);
    bool intact = true;
    EXPECT_TRUE(arena.blocks(&intact).empty());
    EXPECT_FALSE(intact);
}

TEST_F(DosArena, AnOwnersBlocksGoTogether)
{
    arena.allocate(0x10, 0x2000);
    const std::uint16_t kept = arena.allocate(0x10, 0x3000).segment;
    arena.allocate(0x10, 0x2000);
    EXPECT_EQ(arena.release_owned_by(0x2000).size(), 2u);
    EXPECT_EQ(arena.owner_of(kept), 0x3000);
    arena.set_name(kept, "HURVEL");
    EXPECT_EQ(memory.peek(((kept - 1u) << 4) + mcb::kName), 'H');
    EXPECT_EQ(memory.peek(((kept - 1u) << 4) + mcb::kName + 6), 0);
}

} // namespace
} // namespace machine::dos
