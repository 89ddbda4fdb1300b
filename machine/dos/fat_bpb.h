// The boot sector's BIOS parameter block (BPB) and where it puts the parts of a FAT volume.
//
// A FAT volume is, in sector order: the reserved sectors (the boot sector first), the FAT copies, the root
// directory of fixed size, and the data area cut into clusters numbered from 2. The BPB sits at offset 0Bh of the
// boot sector; from DOS 4 on an extended block (signature 29h at 26h) adds the drive number, a serial number, the
// volume label and the file-system name. As DOS does, the number of clusters alone says FAT12 (fewer than 4085) or
// FAT16 (fewer than 65525); the file-system name is only a label.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "machine/dos/fat_name.h"

namespace machine {

enum class FatType { fat12, fat16 };

struct BiosParameterBlock {
    std::array<char, 8> oem_name{'P', 'C', 'D', 'I', 'A', 'G', ' ', ' '};
    std::uint16_t bytes_per_sector = 512;
    std::uint8_t sectors_per_cluster = 1;
    std::uint16_t reserved_sectors = 1;
    std::uint8_t fat_count = 2;
    std::uint16_t root_entries = 224;
    std::uint32_t total_sectors = 2880; // the 16-bit field, or the 32-bit one at 20h when that one is 0
    std::uint8_t media = 0xF0;          // media descriptor, repeated in the low byte of FAT entry 0
    std::uint16_t sectors_per_fat = 9;
    std::uint16_t sectors_per_track = 18;
    std::uint16_t heads = 2;
    std::uint32_t hidden_sectors = 0; // sectors before the volume on its disk (a partition's start)
    bool extended = true;
    std::uint8_t drive_number = 0;
    std::uint32_t serial = 0;
    ShortName label{'N', 'O', ' ', 'N', 'A', 'M', 'E', ' ', ' ', ' ', ' '};
    std::array<char, 8> file_system{'F', 'A', 'T', '1', '2', ' ', ' ', ' '};
};

using BootSector = std::span<std::uint8_t, 512>;
using ConstBootSector = std::span<const std::uint8_t, 512>;

BiosParameterBlock read_bpb(ConstBootSector sector);
// Writes the jump, the OEM name and the BPB; the rest of the sector (boot code, 55AAh) is the caller's.
void write_bpb(const BiosParameterBlock& bpb, BootSector sector);

struct VolumeLayout {
    FatType type = FatType::fat12;
    std::uint32_t total_sectors = 0;
    std::uint32_t fat_start = 0; // first sector of FAT copy 0
    std::uint32_t sectors_per_fat = 0;
    std::uint32_t fat_count = 0;
    std::uint32_t root_start = 0;
    std::uint32_t root_sectors = 0;
    std::uint32_t root_entries = 0;
    std::uint32_t data_start = 0;
    std::uint32_t sectors_per_cluster = 0;
    std::uint32_t cluster_count = 0; // clusters 2 .. cluster_count + 1

    std::uint32_t cluster_bytes() const { return sectors_per_cluster * 512; }
    std::uint32_t first_sector_of(std::uint32_t cluster) const
    {
        return data_start + (cluster - 2) * sectors_per_cluster;
    }
    bool is_data_cluster(std::uint32_t cluster) const { return cluster >= 2 && cluster < cluster_count + 2; }
    // Bytes of one FAT that hold entries 0 .. cluster_count + 1.
    std::uint32_t fat_bytes_used() const
    {
        const std::uint32_t entries = cluster_count + 2;
        return type == FatType::fat12 ? (entries * 3 + 1) / 2 : entries * 2;
    }
};

struct LayoutResult {
    std::optional<VolumeLayout> layout;
    std::string error; // one line, when there is no layout
};

// Where the parts of the volume lie by the BPB of `sector`, on a device of `device_sectors` sectors; or why the
// sector does not describe a FAT12/FAT16 volume that fits on it.
LayoutResult decode_layout(ConstBootSector sector, std::uint32_t device_sectors);
// The same from a BPB already read; `decode_layout` adds the boot-sector checks.
LayoutResult layout_of(const BiosParameterBlock& bpb, std::uint32_t device_sectors);

} // namespace machine
