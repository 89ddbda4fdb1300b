#include "machine/dos/fat_directory.h"

#include <algorithm>

namespace machine {
namespace {

std::uint16_t get16(std::span<const std::uint8_t, 32> b, std::size_t at)
{
    return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}
void put16(std::span<std::uint8_t, 32> b, std::size_t at, std::uint32_t v)
{
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

} // namespace

DirEntry decode_entry(std::span<const std::uint8_t, 32> b)
{
    DirEntry e;
    std::copy_n(b.begin(), 11, e.name.begin());
    e.attributes = b[0x0B];
    std::copy_n(b.begin() + 0x0C, 10, e.reserved.begin());
    e.stamp = {.date = get16(b, 0x18), .time = get16(b, 0x16)};
    e.first_cluster = get16(b, 0x1A);
    e.size = get16(b, 0x1C) | std::uint32_t{get16(b, 0x1E)} << 16;
    return e;
}

void encode_entry(const DirEntry& e, std::span<std::uint8_t, 32> b)
{
    std::copy(e.name.begin(), e.name.end(), b.begin());
    b[0x0B] = e.attributes;
    std::copy(e.reserved.begin(), e.reserved.end(), b.begin() + 0x0C);
    put16(b, 0x16, e.stamp.time);
    put16(b, 0x18, e.stamp.date);
    put16(b, 0x1A, e.first_cluster);
    put16(b, 0x1C, e.size & 0xFFFF);
    put16(b, 0x1E, e.size >> 16);
}

FatError read_entry_at(BlockDevice& device, EntrySlot slot, DirEntry& entry)
{
    std::array<std::uint8_t, 512> sector;
    if (const FatError e = fat_error_of(device.read(slot.sector, sector)); e != FatError::none) return e;
    entry = decode_entry(std::span<const std::uint8_t, 32>(sector.data() + slot.offset, 32));
    return FatError::none;
}

FatError write_entry_at(BlockDevice& device, EntrySlot slot, const DirEntry& entry)
{
    std::array<std::uint8_t, 512> sector;
    if (const FatError e = fat_error_of(device.read(slot.sector, sector)); e != FatError::none) return e;
    encode_entry(entry, std::span<std::uint8_t, 32>(sector.data() + slot.offset, 32));
    return fat_error_of(device.write(slot.sector, sector));
}

Directory::Directory(BlockDevice& device, std::uint16_t first_cluster, std::vector<std::uint32_t> sectors,
                     std::uint32_t entries)
    : device_(&device), first_cluster_(first_cluster), sectors_(std::move(sectors)),
      entries_(std::min({entries, static_cast<std::uint32_t>(sectors_.size()) * kEntriesPerSector, kMaxEntries}))
{
}

EntrySlot Directory::slot(std::uint32_t index) const
{
    return {.sector = sectors_[index / kEntriesPerSector], .offset = index % kEntriesPerSector * 32};
}

FatResult<std::span<std::uint8_t>> Directory::sector_of(std::uint32_t index)
{
    const std::uint32_t n = index / kEntriesPerSector;
    if (n != buffered_) {
        buffered_ = ~0u;
        if (const FatError e = fat_error_of(device_->read(sectors_[n], buffer_)); e != FatError::none) return e;
        buffered_ = n;
    }
    return std::span<std::uint8_t>(buffer_);
}

FatResult<DirEntry> Directory::read(std::uint32_t index)
{
    const auto sector = sector_of(index);
    if (!sector) return sector.error;
    return decode_entry(std::span<const std::uint8_t, 32>(sector->data() + index % kEntriesPerSector * 32, 32));
}

FatError Directory::write(std::uint32_t index, const DirEntry& entry)
{
    const auto sector = sector_of(index);
    if (!sector) return sector.error;
    encode_entry(entry, std::span<std::uint8_t, 32>(sector->data() + index % kEntriesPerSector * 32, 32));
    const FatError e = fat_error_of(device_->write(sectors_[index / kEntriesPerSector], *sector));
    if (e != FatError::none) buffered_ = ~0u; // the buffer no longer says what the disk holds
    return e;
}

FatResult<std::uint32_t> Directory::find(const ShortName& name)
{
    for (std::uint32_t i = 0; i < entries_; ++i) {
        const auto entry = read(i);
        if (!entry) return entry.error;
        if (entry->is_end()) break;
        if (entry->is_named() && entry->name == name) return i;
    }
    return FatError::file_not_found;
}

FatResult<std::uint32_t> Directory::free_index()
{
    for (std::uint32_t i = 0; i < entries_; ++i) {
        const auto entry = read(i);
        if (!entry) return entry.error;
        if (!entry->in_use()) return i;
    }
    return entries_;
}

FatResult<bool> Directory::is_empty()
{
    for (std::uint32_t i = 0; i < entries_; ++i) {
        const auto entry = read(i);
        if (!entry) return entry.error;
        if (entry->is_end()) break;
        if (!entry->in_use() || entry->is_long_name()) continue;
        const std::string_view name(entry->name.data(), entry->name.size());
        if (name != ".          " && name != "..         ") return false;
    }
    return true;
}

void Directory::add_sectors(std::uint32_t first, std::uint32_t count)
{
    for (std::uint32_t i = 0; i < count; ++i) sectors_.push_back(first + i);
    entries_ = std::min(static_cast<std::uint32_t>(sectors_.size()) * kEntriesPerSector, kMaxEntries);
}

Directory open_root(BlockDevice& device, const VolumeLayout& layout)
{
    std::vector<std::uint32_t> sectors(layout.root_sectors);
    for (std::uint32_t i = 0; i < layout.root_sectors; ++i) sectors[i] = layout.root_start + i;
    return Directory(device, 0, std::move(sectors), layout.root_entries);
}

FatResult<Directory> open_subdirectory(BlockDevice& device, const VolumeLayout& layout, const FatTable& table,
                                       std::uint32_t first_cluster)
{
    const auto chain = table.chain(first_cluster);
    if (!chain) return chain.error;
    std::vector<std::uint32_t> sectors;
    sectors.reserve(chain->size() * layout.sectors_per_cluster);
    for (const std::uint32_t cluster : *chain) {
        for (std::uint32_t i = 0; i < layout.sectors_per_cluster; ++i) {
            sectors.push_back(layout.first_sector_of(cluster) + i);
        }
    }
    return Directory(device, static_cast<std::uint16_t>(first_cluster), std::move(sectors), Directory::kMaxEntries);
}

} // namespace machine
