#include "machine/dos/fat_partition.h"

#include <gtest/gtest.h>

namespace machine {
namespace {

TEST(FatPartition, TableWrittenAndFoundAgain)
{
    MemoryBlockDevice disk(615 * 4 * 17);
    const PartitionEntry entry{.type = 0x04, .first_lba = 17, .sectors = disk.sector_count() - 17, .active = true};
    ASSERT_EQ(write_partition_table(disk, entry, 4, 17), "");
    const auto& mbr = disk.bytes();
    EXPECT_EQ(mbr[510], 0x55);
    EXPECT_EQ(mbr[511], 0xAA);
    EXPECT_EQ(mbr[0x1BE], 0x80);
    // Start: cylinder 0, head 1, sector 1. End: cylinder 614 (bits 9-8 in the sector byte), head 3, sector 17.
    EXPECT_EQ(mbr[0x1BF], 1);
    EXPECT_EQ(mbr[0x1C0], 1);
    EXPECT_EQ(mbr[0x1C1], 0);
    EXPECT_EQ(mbr[0x1C2], 0x04);
    EXPECT_EQ(mbr[0x1C3], 3);
    EXPECT_EQ(mbr[0x1C4], 17 | (614 >> 2 & 0xC0));
    EXPECT_EQ(mbr[0x1C5], 614 & 0xFF);
    EXPECT_EQ(find_dos_partition(disk), entry);
}

TEST(FatPartition, OnlyDosPartitionsThatFitAreFound)
{
    MemoryBlockDevice disk(1000);
    EXPECT_FALSE(find_dos_partition(disk)) << "no 55AAh mark";
    ASSERT_EQ(write_partition_table(disk, {.type = 0x83, .first_lba = 1, .sectors = 999}, 4, 17), "");
    EXPECT_FALSE(find_dos_partition(disk)) << "not a DOS type";
    ASSERT_EQ(write_partition_table(disk, {.type = 0x06, .first_lba = 1, .sectors = 999}, 4, 17), "");
    disk.bytes()[0x1CA] = 0xFF; // the sector count now runs past the disk
    EXPECT_FALSE(find_dos_partition(disk));
    EXPECT_NE(write_partition_table(disk, {.type = 0x06, .first_lba = 10, .sectors = 991}, 4, 17), "");
    EXPECT_NE(write_partition_table(disk, {.type = 0x06, .first_lba = 0, .sectors = 10}, 4, 17), "");
    EXPECT_EQ(dos_partition_type(FatType::fat12, 20000), 0x01);
    EXPECT_EQ(dos_partition_type(FatType::fat16, 65535), 0x04);
    EXPECT_EQ(dos_partition_type(FatType::fat16, 65536), 0x06);
}

TEST(FatPartition, AWindowNeverReachesPastItsRun)
{
    MemoryBlockDevice disk(100);
    BlockWindow window(disk, 90, 50); // only 10 sectors of it are on the disk
    EXPECT_EQ(window.sector_count(), 10u);
    std::vector<std::uint8_t> sector(512, 0x5A);
    EXPECT_EQ(window.write(9, sector), BlockStatus::ok);
    EXPECT_EQ(disk.bytes()[99 * 512], 0x5A);
    EXPECT_EQ(window.write(10, sector), BlockStatus::out_of_range);
    EXPECT_EQ(window.read(0xFFFFFFFF, sector), BlockStatus::out_of_range);
    std::vector<std::uint8_t> two(1024);
    EXPECT_EQ(window.read(9, two), BlockStatus::out_of_range);
    std::vector<std::uint8_t> odd(100);
    EXPECT_EQ(window.read(0, odd), BlockStatus::out_of_range);
    EXPECT_EQ(BlockWindow(disk, 200, 5).sector_count(), 0u);
}

} // namespace
} // namespace machine
