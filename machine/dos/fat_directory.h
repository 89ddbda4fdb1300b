// Directories: the root's fixed run of sectors after the FATs, or a subdirectory's cluster chain, read as rows
// of 32-byte entries.
//
//   00h name and extension (11 bytes); a first byte 00h ends the directory (this and every later entry unused),
//       E5h marks a deleted entry
//   0Bh attributes                0Ch-15h reserved, kept as found (later systems keep a creation stamp there)
//   16h time of the last write    18h date of the last write
//   1Ah first cluster (0: no data)  1Ch size in bytes
//
// A subdirectory starts with its "." entry (its own first cluster) and ".." (its parent's, 0 for the root). The
// root cannot grow; a subdirectory grows by a cluster when its entries are all taken, up to the 65536 entries an
// index of a find call can name.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "machine/dos/block_device.h"
#include "machine/dos/fat_bpb.h"
#include "machine/dos/fat_name.h"
#include "machine/dos/fat_table.h"
#include "machine/dos/fat_types.h"

namespace machine {

struct DirEntry {
    ShortName name{};
    std::uint8_t attributes = 0;
    std::array<std::uint8_t, 10> reserved{};
    DosStamp stamp;
    std::uint16_t first_cluster = 0;
    std::uint32_t size = 0;

    bool is_end() const { return name[0] == 0; }
    bool is_deleted() const { return static_cast<std::uint8_t>(name[0]) == 0xE5; }
    bool in_use() const { return !is_end() && !is_deleted(); }
    bool is_long_name() const { return (attributes & 0x3F) == fat_attribute::long_name; }
    bool is_label() const { return (attributes & fat_attribute::volume_label) && !is_long_name(); }
    bool is_directory() const { return (attributes & fat_attribute::directory) && !is_long_name(); }
    // A file or directory a name can reach: in use, neither a label nor part of a long name.
    bool is_named() const { return in_use() && !(attributes & fat_attribute::volume_label); }
};

DirEntry decode_entry(std::span<const std::uint8_t, 32> bytes);
void encode_entry(const DirEntry& entry, std::span<std::uint8_t, 32> bytes);

// Where an entry lies on the disk: a sector and the entry's byte offset in it.
struct EntrySlot {
    std::uint32_t sector = 0;
    std::uint32_t offset = 0;
};

FatError read_entry_at(BlockDevice& device, EntrySlot slot, DirEntry& entry);
FatError write_entry_at(BlockDevice& device, EntrySlot slot, const DirEntry& entry);

class Directory {
public:
    static constexpr std::uint32_t kMaxEntries = 65536;
    static constexpr std::uint32_t kEntriesPerSector = 16;

    Directory(BlockDevice& device, std::uint16_t first_cluster, std::vector<std::uint32_t> sectors,
              std::uint32_t entries);

    // 0 for the root, as a ".." entry and a find state name it.
    std::uint16_t first_cluster() const { return first_cluster_; }
    std::uint32_t entry_count() const { return entries_; }
    EntrySlot slot(std::uint32_t index) const;

    FatResult<DirEntry> read(std::uint32_t index);
    FatError write(std::uint32_t index, const DirEntry& entry);
    // The entry a name reaches (`DirEntry::is_named`); file_not_found when there is none.
    FatResult<std::uint32_t> find(const ShortName& name);
    // The first deleted or never-used entry; entry_count() when every entry is taken.
    FatResult<std::uint32_t> free_index();
    // Whether only "." and ".." (and stray long-name pieces) are left.
    FatResult<bool> is_empty();
    // A cluster added to a subdirectory, its sectors already zeroed.
    void add_sectors(std::uint32_t first, std::uint32_t count);

private:
    FatResult<std::span<std::uint8_t>> sector_of(std::uint32_t index);

    BlockDevice* device_;
    std::uint16_t first_cluster_;
    std::vector<std::uint32_t> sectors_;
    std::uint32_t entries_;
    std::vector<std::uint8_t> buffer_ = std::vector<std::uint8_t>(512);
    std::uint32_t buffered_ = ~0u; // index into sectors_ of the sector in buffer_
};

Directory open_root(BlockDevice& device, const VolumeLayout& layout);
// The subdirectory whose chain starts at `first_cluster`; damaged when the chain is.
FatResult<Directory> open_subdirectory(BlockDevice& device, const VolumeLayout& layout, const FatTable& table,
                                       std::uint32_t first_cluster);

} // namespace machine
