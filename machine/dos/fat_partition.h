// The master boot record of a hard disk: sector 0, with four 16-byte partition entries at 1BEh and the 55AAh
// mark at 1FEh. Each entry: boot flag (80h active), start CHS, type, end CHS, first LBA, sector count. DOS knows
// its partitions by type: 01h FAT12, 04h FAT16 under 32 MB, 06h FAT16 from 32 MB on.
//
// Only what the machine's hard disks need: one DOS partition written on a blank disk, and the first DOS
// partition found again, checked to lie on the disk, so the DOS layer can mount it through a BlockWindow.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "machine/dos/block_device.h"
#include "machine/dos/fat_bpb.h"

namespace machine {

struct PartitionEntry {
    std::uint8_t type = 0x06;
    std::uint32_t first_lba = 0;
    std::uint32_t sectors = 0;
    bool active = true;
    friend bool operator==(const PartitionEntry&, const PartitionEntry&) = default;
};

std::uint8_t dos_partition_type(FatType type, std::uint32_t sectors);

// Writes an MBR holding `entry` alone (CHS fields from the disk's geometry); the error, or empty.
[[nodiscard]] std::string write_partition_table(BlockDevice& disk, const PartitionEntry& entry, std::uint16_t heads,
                                                std::uint16_t sectors_per_track);

// The first entry of a DOS type that lies wholly on the disk; none when sector 0 has no 55AAh mark.
std::optional<PartitionEntry> find_dos_partition(BlockDevice& disk);

} // namespace machine
