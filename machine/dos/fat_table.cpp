#include "machine/dos/fat_table.h"

#include <span>

namespace machine {

FatError fat_error_of(BlockStatus status)
{
    switch (status) {
    case BlockStatus::ok: return FatError::none;
    case BlockStatus::not_ready: return FatError::not_ready;
    case BlockStatus::write_protected: return FatError::write_protected;
    case BlockStatus::media_error: return FatError::device_error;
    case BlockStatus::out_of_range: return FatError::damaged; // the layout was checked against the disk's size
    }
    return FatError::device_error;
}

FatTable::FatTable(BlockDevice& device, const VolumeLayout& layout, std::string& damage)
    : device_(device), layout_(layout), damage_(damage), type_(layout.type)
{
    const std::uint32_t sectors = (layout.fat_bytes_used() + 511) / 512;
    bytes_.resize(std::size_t{sectors} * 512);
    dirty_.assign(sectors, false);
}

FatError FatTable::load()
{
    dirty_.assign(dirty_.size(), false);
    const FatError e = fat_error_of(device_.read(layout_.fat_start, bytes_));
    count_free();
    return e;
}

FatError FatTable::flush()
{
    for (std::size_t i = 0; i < dirty_.size(); ++i) {
        if (!dirty_[i]) continue;
        const std::span<const std::uint8_t> sector(bytes_.data() + i * 512, 512);
        for (std::uint32_t copy = 0; copy < layout_.fat_count; ++copy) {
            const auto lba = static_cast<std::uint32_t>(layout_.fat_start + copy * layout_.sectors_per_fat + i);
            const FatError e = fat_error_of(device_.write(lba, sector));
            if (e != FatError::none) {
                load();
                return e;
            }
        }
        dirty_[i] = false;
    }
    return FatError::none;
}

std::uint32_t FatTable::read_entry(std::uint32_t cluster) const
{
    if (type_ == FatType::fat16) return bytes_[cluster * 2] | bytes_[cluster * 2 + 1] << 8;
    const std::size_t at = cluster * 3 / 2;
    const std::uint32_t pair = bytes_[at] | bytes_[at + 1] << 8;
    return cluster % 2 == 0 ? pair & 0xFFF : pair >> 4;
}

std::uint32_t FatTable::get(std::uint32_t cluster) const
{
    return cluster < layout_.cluster_count + 2 ? read_entry(cluster) : 0;
}

void FatTable::set(std::uint32_t cluster, std::uint32_t value)
{
    if (cluster >= layout_.cluster_count + 2) return;
    const std::uint32_t old = read_entry(cluster);
    if (cluster >= 2) free_ += (value == 0) - (old == 0);
    std::size_t at;
    if (type_ == FatType::fat16) {
        at = cluster * 2;
        bytes_[at] = static_cast<std::uint8_t>(value);
        bytes_[at + 1] = static_cast<std::uint8_t>(value >> 8);
    } else {
        at = cluster * 3 / 2;
        std::uint32_t pair = bytes_[at] | bytes_[at + 1] << 8;
        pair = cluster % 2 == 0 ? (pair & 0xF000) | (value & 0xFFF) : (pair & 0x000F) | (value & 0xFFF) << 4;
        bytes_[at] = static_cast<std::uint8_t>(pair);
        bytes_[at + 1] = static_cast<std::uint8_t>(pair >> 8);
    }
    dirty_[at / 512] = true;
    dirty_[(at + 1) / 512] = true;
}

FatResult<std::vector<std::uint32_t>> FatTable::chain(std::uint32_t first) const
{
    std::vector<std::uint32_t> clusters;
    std::uint32_t cluster = first;
    while (true) {
        if (!layout_.is_data_cluster(cluster)) {
            damage_ = "cluster chain from " + std::to_string(first) + " reaches cluster " + std::to_string(cluster) +
                      ", outside the data area";
            return FatError::damaged;
        }
        if (clusters.size() == layout_.cluster_count) {
            damage_ = "cluster chain from " + std::to_string(first) + " loops";
            return FatError::damaged;
        }
        clusters.push_back(cluster);
        const std::uint32_t next = read_entry(cluster);
        if (is_end(next)) return clusters;
        if (next == 0 || next == bad_mark()) {
            damage_ = "cluster " + std::to_string(cluster) + " of the chain from " + std::to_string(first) +
                      " is marked " + (next == 0 ? "free" : "bad");
            return FatError::damaged;
        }
        cluster = next;
    }
}

void FatTable::release(std::uint32_t first)
{
    std::uint32_t cluster = first;
    while (layout_.is_data_cluster(cluster)) {
        const std::uint32_t next = read_entry(cluster);
        if (next == 0 || next == bad_mark()) return;
        set(cluster, 0);
        if (is_end(next)) return;
        cluster = next;
    }
}

std::optional<std::uint32_t> FatTable::allocate(std::uint32_t previous)
{
    if (free_ == 0) return std::nullopt;
    const std::uint32_t end = layout_.cluster_count + 2;
    std::uint32_t cluster = next_search_ < end ? next_search_ : 2;
    for (std::uint32_t tried = 0; tried < layout_.cluster_count; ++tried) {
        if (read_entry(cluster) == 0) {
            set(cluster, end_mark());
            if (previous != 0) set(previous, cluster);
            next_search_ = cluster + 1;
            return cluster;
        }
        cluster = cluster + 1 < end ? cluster + 1 : 2;
    }
    return std::nullopt;
}

std::uint32_t FatTable::bad_clusters() const
{
    std::uint32_t bad = 0;
    for (std::uint32_t c = 2; c < layout_.cluster_count + 2; ++c) bad += read_entry(c) == bad_mark();
    return bad;
}

void FatTable::count_free()
{
    free_ = 0;
    for (std::uint32_t c = 2; c < layout_.cluster_count + 2; ++c) free_ += read_entry(c) == 0;
}

} // namespace machine
