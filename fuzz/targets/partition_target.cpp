/*
 * Sizes a disk from the input's own partition table, looks for a DOS partition on it and walks the
 * volume inside.
 */
#include <algorithm>

#include "fuzz/fat_walk.h"
#include "fuzz/fuzz_targets.h"
#include "fuzz/sparse_image.h"
#include "machine/dos/block_device.h"
#include "machine/dos/fat_partition.h"

namespace fuzz {

int partition_table(Input data)
{
    // The disk reaches to the end of the furthest partition its table names.
    std::size_t end = 0;
    // Four entries of 16 bytes: one with start 1 and length 720 asks for 721 sectors.
    for (std::size_t e = 0x1BE; e < 0x1FE; e += 16)
        end = std::max<std::size_t>(end, (std::size_t{le32(data, e + 8)} + le32(data, e + 12)) * 512);
    static machine::MemoryBlockDevice disk(0);
    image_of(data, end, disk.bytes());
    const auto entry = machine::find_dos_partition(disk);
    if (!entry) return 0;
    // The start is checked first, so the subtraction after it cannot wrap below zero.
    if (entry->first_lba == 0 || entry->first_lba >= disk.sector_count() ||
        entry->sectors > disk.sector_count() - entry->first_lba)
        broken("a partition found outside the disk");
    machine::BlockWindow partition(disk, entry->first_lba, entry->sectors);
    walk_volume(partition);
    return 0;
}

} // namespace fuzz
