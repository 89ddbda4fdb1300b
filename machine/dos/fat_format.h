// Making a FAT file system on a blank disk or partition, as DOS's FORMAT leaves it: boot sector with BPB, both
// FATs, an empty root directory, an optional volume label, and chosen sectors kept out of every file by marking
// their clusters bad. The data area is left as it was.
//
// The floppy formats are the standard DOS ones (360 KB, 720 KB, 1.2 MB, 1.44 MB). A hard-disk partition gets
// FAT12 below 16 MB and FAT16 above, with DOS's cluster sizes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "machine/dos/block_device.h"

namespace machine {

enum class FloppyMedia { K360, K720, M1_2, M1_44 };

struct FormatSpec {
    std::uint32_t total_sectors = 2880;
    std::uint8_t sectors_per_cluster = 1;
    std::uint16_t root_entries = 224;
    std::uint8_t media = 0xF0;
    std::uint16_t sectors_per_track = 18;
    std::uint16_t heads = 2;
    std::uint32_t hidden_sectors = 0;
    std::uint16_t reserved_sectors = 1;
    std::uint8_t fat_count = 2;
    std::uint8_t drive_number = 0x00;
    std::uint32_t serial = 0;               // the caller's choice: DOS made it from the date and time
    std::string label{};                    // empty: no label
    std::vector<std::uint32_t> bad_sectors{}; // by LBA of the volume

    static FormatSpec floppy(FloppyMedia media);
    // A partition of `sectors` sectors that starts `hidden_sectors` into a disk of the given geometry.
    static FormatSpec hard_disk(std::uint32_t sectors, std::uint16_t heads, std::uint16_t sectors_per_track,
                                std::uint32_t hidden_sectors);

    // The volume's sector at cylinder, head and sector (from 1) of its geometry.
    std::uint32_t lba(std::uint32_t cylinder, std::uint32_t head, std::uint32_t sector) const
    {
        return (cylinder * heads + head) * sectors_per_track + sector - 1;
    }
};

// The machine's default diagnostics floppy: 1.44 MB, whose raw log sectors (head 1, sectors 1 to 8 of cylinders
// 29, 39 and 79, which the programs write by INT 13h) are marked bad so no file ever lands on them.
FormatSpec diagnostics_floppy();
// A 720 KB diagnostics floppy whose cylinders 70 to 79 are kept out of every file.
FormatSpec diagnostics_floppy_2dd();

// Formats `device`; the error in one line, or empty when the volume was made. Nothing is written when `format_spec`
// cannot be met (a bad sector in the boot sector, FATs or root directory makes the disk unusable, as for DOS).
[[nodiscard]] std::string format(BlockDevice& device, const FormatSpec& format_spec);

} // namespace machine
