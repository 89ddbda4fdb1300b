// The file allocation table: one entry per cluster, saying which cluster of a file follows it.
//
// Entry values: 0 free, FF7h (FAT16: FFF7h) a bad cluster that is never given out, FF8h-FFFh (FFF8h-FFFFh) the
// end of a chain; entries 0 and 1 hold the media descriptor and an end mark. FAT12 packs two entries in three
// bytes: an even entry takes its byte and the low nibble of the next, an odd one the high nibble and the byte
// after, so an entry may straddle two sectors.
//
// The first copy is kept in host memory from mount on; a change goes to every copy on disk at `flush`, so the
// copies stay equal. Only the sectors holding entries of real clusters are kept: the slack at the end of a FAT
// is never touched. Values read from the disk are never trusted: a chain that leaves the data area, runs into a
// free or bad cluster, or loops, is reported as damage instead of followed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "machine/dos/block_device.h"
#include "machine/dos/fat_bpb.h"
#include "machine/dos/fat_types.h"

namespace machine {

class FatTable {
public:
    FatTable(BlockDevice& device, const VolumeLayout& layout, std::string& damage);

    // Reads the first copy from the disk, dropping changes not yet flushed.
    FatError load();
    // Writes the changed sectors to every copy; on a failed write the table is read back from the disk.
    FatError flush();

    std::uint32_t get(std::uint32_t cluster) const;
    void set(std::uint32_t cluster, std::uint32_t value);

    std::uint32_t end_mark() const { return type_ == FatType::fat12 ? 0xFFF : 0xFFFF; }
    std::uint32_t bad_mark() const { return type_ == FatType::fat12 ? 0xFF7 : 0xFFF7; }
    bool is_end(std::uint32_t value) const { return value >= (type_ == FatType::fat12 ? 0xFF8u : 0xFFF8u); }

    // The clusters of the chain that starts at `first`, each checked (damaged, with the reason in `damage`).
    FatResult<std::vector<std::uint32_t>> chain(std::uint32_t first) const;
    // Frees the chain from `first` until its end, or until it leaves the data area or meets a cluster already
    // free: a damaged chain is freed as far as it can be followed, never further.
    void release(std::uint32_t first);
    // Takes a free cluster, searching on from the last one taken, marks it as the end of a chain and links it
    // after `previous` (0: a new chain). None left: nullopt.
    std::optional<std::uint32_t> allocate(std::uint32_t previous);

    std::uint32_t free_clusters() const { return free_; }
    std::uint32_t bad_clusters() const;

private:
    std::uint32_t read_entry(std::uint32_t cluster) const;
    void count_free();

    BlockDevice& device_;
    const VolumeLayout& layout_;
    std::string& damage_;
    FatType type_;
    std::vector<std::uint8_t> bytes_; // the used sectors of FAT copy 0
    std::vector<bool> dirty_;         // per sector of bytes_
    std::uint32_t free_ = 0;
    std::uint32_t next_search_ = 2;
};

// The error a sector transfer's status stands for.
FatError fat_error_of(BlockStatus status);

} // namespace machine
