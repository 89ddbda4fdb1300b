#include "machine/dos/fat_table.h"

#include <gtest/gtest.h>

#include <array>
#include <set>

#include "machine/dos/fat_format.h"

namespace machine {
namespace {

// A freshly formatted volume and its FAT, read as a mount would.
class FatTableTest : public ::testing::Test {
protected:
    explicit FatTableTest(FormatSpec format_spec = FormatSpec::floppy(FloppyMedia::M1_44)) : disk(format_spec.total_sectors)
    {
        EXPECT_EQ(format(disk, format_spec), "");
        std::array<std::uint8_t, 512> boot;
        disk.read(0, boot);
        layout = *decode_layout(boot, disk.sector_count()).layout;
        table.emplace(disk, layout, damage);
        EXPECT_EQ(table->load(), FatError::none);
    }

    std::uint8_t fat_byte(std::uint32_t copy, std::uint32_t offset) const
    {
        return disk.bytes()[(layout.fat_start + copy * layout.sectors_per_fat) * 512 + offset];
    }

    MemoryBlockDevice disk;
    VolumeLayout layout;
    std::string damage;
    std::optional<FatTable> table;
};

TEST_F(FatTableTest, Fat12PacksTwoEntriesInThreeBytes)
{
    table->set(2, 0x123);
    table->set(3, 0x456);
    ASSERT_EQ(table->flush(), FatError::none);
    for (std::uint32_t copy = 0; copy < 2; ++copy) {
        EXPECT_EQ(fat_byte(copy, 3), 0x23);
        EXPECT_EQ(fat_byte(copy, 4), 0x61);
        EXPECT_EQ(fat_byte(copy, 5), 0x45);
    }
    EXPECT_EQ(fat_byte(0, 0), 0xF0) << "entry 0 keeps the media byte";
    EXPECT_EQ(table->get(2), 0x123u);
    EXPECT_EQ(table->get(3), 0x456u);
}

TEST_F(FatTableTest, AnEntryAcrossASectorBoundaryReachesBothSectorsOfBothCopies)
{
    // Entry 341 starts at byte 511: its high nibble lies in the FAT's second sector.
    table->set(341, 0xABC);
    table->set(340, 0x001);
    ASSERT_EQ(table->flush(), FatError::none);
    for (std::uint32_t copy = 0; copy < 2; ++copy) {
        EXPECT_EQ(fat_byte(copy, 511), 0xC0) << copy; // entry 340's high nibble 0, entry 341's low C
        EXPECT_EQ(fat_byte(copy, 512), 0xAB) << copy;
    }
    FatTable again(disk, layout, damage);
    ASSERT_EQ(again.load(), FatError::none);
    EXPECT_EQ(again.get(341), 0xABCu);
    EXPECT_EQ(again.get(340), 0x001u);
}

TEST_F(FatTableTest, ChainsAreCheckedNotTrusted)
{
    // 2 -> 3 -> 4 end; 10 -> 11 -> 10 loops; 20 -> 5000 leaves the volume; 30 -> 31 which is free; 40 -> bad.
    table->set(2, 3);
    table->set(3, 4);
    table->set(4, 0xFFF);
    table->set(10, 11);
    table->set(11, 10);
    table->set(20, 4000); // past cluster 2848, the last of a 1.44 MB floppy
    table->set(30, 31);
    table->set(40, 41);
    table->set(41, 0xFF7);
    const auto good = table->chain(2);
    ASSERT_TRUE(good);
    EXPECT_EQ(*good, (std::vector<std::uint32_t>{2, 3, 4}));

    struct Case {
        std::uint32_t first;
        std::string expected;
    };
    for (const Case& c : std::vector<Case>{{10, "loops"}, {20, "cluster 4000, outside the data area"},
                                           {30, "cluster 31 of the chain from 30 is marked free"},
                                           {40, "marked bad"}, {0, "outside"}, {2849, "outside"}}) {
        const auto chain = table->chain(c.first);
        EXPECT_EQ(chain.error, FatError::damaged) << c.first;
        EXPECT_NE(damage.find(c.expected), std::string::npos) << c.first << ": " << damage;
    }
}

TEST_F(FatTableTest, ReleaseFreesADamagedChainAsFarAsItGoes)
{
    const std::uint32_t before = table->free_clusters();
    table->set(10, 11);
    table->set(11, 12);
    table->set(12, 10); // a loop
    table->set(20, 21);
    table->set(21, 9999);
    table->release(10);
    table->release(20);
    for (std::uint32_t c : {10, 11, 12, 20, 21}) EXPECT_EQ(table->get(c), 0u) << c;
    EXPECT_EQ(table->free_clusters(), before);
}

TEST_F(FatTableTest, AllocationNeverTakesABadCluster)
{
    std::set<std::uint32_t> left;
    for (std::uint32_t c = 2; c < layout.cluster_count + 2; ++c) {
        if (c % 500 == 7) {
            left.insert(c);
        } else {
            table->set(c, c % 2 ? table->bad_mark() : table->end_mark());
        }
    }
    EXPECT_EQ(table->free_clusters(), left.size());
    std::uint32_t previous = 0;
    std::set<std::uint32_t> taken;
    while (const auto c = table->allocate(previous)) {
        taken.insert(*c);
        previous = *c;
    }
    EXPECT_EQ(taken, left);
    EXPECT_EQ(table->free_clusters(), 0u);
}

TEST_F(FatTableTest, AFailedFlushLeavesWhatTheDiskHolds)
{
    table->set(2, 0x123);
    disk.write_protected = true;
    EXPECT_EQ(table->flush(), FatError::write_protected);
    EXPECT_EQ(table->get(2), 0u);
    EXPECT_EQ(table->free_clusters(), layout.cluster_count);
}

class Fat16TableTest : public FatTableTest {
protected:
    Fat16TableTest() : FatTableTest(FormatSpec::hard_disk(81920, 4, 17, 17)) {}
};

TEST_F(Fat16TableTest, SixteenBitEntries)
{
    ASSERT_EQ(layout.type, FatType::fat16);
    EXPECT_EQ(table->end_mark(), 0xFFFFu);
    EXPECT_EQ(table->bad_mark(), 0xFFF7u);
    table->set(2, 0xFFF7);
    table->set(257, 0x1234);
    ASSERT_EQ(table->flush(), FatError::none);
    EXPECT_EQ(fat_byte(1, 4), 0xF7);
    EXPECT_EQ(fat_byte(1, 5), 0xFF);
    EXPECT_EQ(fat_byte(1, 514), 0x34);
    EXPECT_EQ(fat_byte(1, 515), 0x12);
    EXPECT_EQ(table->bad_clusters(), 1u);
    EXPECT_TRUE(table->is_end(0xFFF8));
    EXPECT_FALSE(table->is_end(0xFF8));
}

} // namespace
} // namespace machine
