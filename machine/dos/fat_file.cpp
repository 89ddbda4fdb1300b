#include "machine/dos/fat_file.h"

#include <algorithm>
#include <array>
#include <utility>

#include "machine/dos/fat.h"

namespace machine {

FatFile::FatFile(FatVolume& volume, EntrySlot slot, const DirEntry& entry, std::vector<std::uint32_t> chain,
                 FileAccess access)
    : volume_(&volume), slot_(slot), entry_(entry), chain_(std::move(chain)), access_(access)
{
}

FatFile::FatFile(FatFile&& other) noexcept
    : volume_(std::exchange(other.volume_, nullptr)), slot_(other.slot_), entry_(other.entry_),
      chain_(std::move(other.chain_)), access_(other.access_), position_(other.position_)
{
}

FatFile& FatFile::operator=(FatFile&& other) noexcept
{
    if (this != &other) {
        volume_ = std::exchange(other.volume_, nullptr);
        slot_ = other.slot_;
        entry_ = other.entry_;
        chain_ = std::move(other.chain_);
        access_ = other.access_;
        position_ = other.position_;
    }
    return *this;
}

FatFile::~FatFile() = default;

FatError FatFile::close()
{
    // Every change was written when it was made: closing only lets go.
    if (!volume_) return FatError::not_open;
    volume_ = nullptr;
    return FatError::none;
}

FatError FatFile::check_writable() const
{
    if (!volume_) return FatError::not_open;
    return access_ == FileAccess::read ? FatError::access_denied : FatError::none;
}

FatResult<std::size_t> FatFile::read(std::span<std::uint8_t> data)
{
    if (!volume_) return FatError::not_open;
    if (access_ == FileAccess::write) return FatError::access_denied;
    if (position_ >= entry_.size) return std::size_t{0};
    const std::size_t count = std::min<std::size_t>(data.size(), entry_.size - position_);
    if (const FatError e = transfer(position_, data.first(count), {}); e != FatError::none) return e;
    position_ += static_cast<std::uint32_t>(count);
    return count;
}

FatResult<std::size_t> FatFile::write(std::span<const std::uint8_t> data)
{
    if (const FatError e = check_writable(); e != FatError::none) return e;
    std::uint64_t count = std::min<std::uint64_t>(data.size(), 0xFFFFFFFFu - position_);
    if (count == 0) return std::size_t{0};
    const std::size_t chain_before = chain_.size();
    if (!grow_to(position_ + count)) {
        const std::uint64_t room =
            (std::uint64_t{chain_.size()} + volume_->table_.free_clusters()) * volume_->layout_.cluster_bytes();
        if (room <= position_) return std::size_t{0};
        count = room - position_;
        grow_to(room);
    }
    if (position_ > entry_.size) {
        if (const FatError e = zero_fill(entry_.size, position_); e != FatError::none) return fail(e, chain_before);
    }
    if (const FatError e = transfer(position_, {}, data.first(count)); e != FatError::none) {
        return fail(e, chain_before);
    }
    if (const FatError e = volume_->finish(FatError::none); e != FatError::none) return fail(e, chain_before);
    position_ += static_cast<std::uint32_t>(count);
    entry_.size = std::max(entry_.size, position_);
    entry_.first_cluster = static_cast<std::uint16_t>(chain_.empty() ? 0 : chain_.front());
    entry_.stamp = volume_->now();
    if (const FatError e = store_entry(true); e != FatError::none) return e;
    return static_cast<std::size_t>(count);
}

FatResult<std::uint32_t> FatFile::seek(std::int32_t offset, SeekOrigin origin)
{
    if (!volume_) return FatError::not_open;
    const std::uint32_t base = origin == SeekOrigin::start     ? 0
                               : origin == SeekOrigin::current ? position_
                                                               : entry_.size;
    position_ = base + static_cast<std::uint32_t>(offset);
    return position_;
}

FatError FatFile::truncate()
{
    if (const FatError e = check_writable(); e != FatError::none) return e;
    const std::uint32_t target = position_;
    if (target == entry_.size) return FatError::none;
    const std::vector<std::uint32_t> old_chain = chain_;
    if (target > entry_.size) {
        if (!grow_to(target)) return FatError::disk_full;
        if (const FatError e = zero_fill(entry_.size, target); e != FatError::none) {
            return fail(e, old_chain.size());
        }
    } else {
        const std::uint32_t bytes = volume_->layout_.cluster_bytes();
        const std::size_t keep = (std::uint64_t{target} + bytes - 1) / bytes;
        FatTable& table = volume_->table_;
        for (std::size_t i = keep; i < chain_.size(); ++i) table.set(chain_[i], 0);
        if (keep > 0) table.set(chain_[keep - 1], table.end_mark());
        chain_.resize(keep);
    }
    if (const FatError e = volume_->finish(FatError::none); e != FatError::none) {
        chain_ = old_chain;
        return e;
    }
    entry_.size = target;
    entry_.first_cluster = static_cast<std::uint16_t>(chain_.empty() ? 0 : chain_.front());
    entry_.stamp = volume_->now();
    return store_entry(true);
}

FatError FatFile::set_stamp(DosStamp stamp)
{
    if (!volume_) return FatError::not_open;
    entry_.stamp = stamp;
    return store_entry(false);
}

bool FatFile::grow_to(std::uint64_t bytes)
{
    const std::uint32_t cluster_bytes = volume_->layout_.cluster_bytes();
    const std::uint64_t needed = (bytes + cluster_bytes - 1) / cluster_bytes;
    if (needed <= chain_.size()) return true;
    FatTable& table = volume_->table_;
    if (needed - chain_.size() > table.free_clusters()) return false;
    while (chain_.size() < needed) {
        const auto cluster = table.allocate(chain_.empty() ? 0 : chain_.back());
        if (!cluster) return false;
        chain_.push_back(*cluster);
    }
    return true;
}

FatError FatFile::zero_fill(std::uint32_t from, std::uint32_t to)
{
    static const std::array<std::uint8_t, 4096> kZeros{};
    while (from < to) {
        const std::uint32_t count = std::min<std::uint32_t>(to - from, kZeros.size());
        if (const FatError e = transfer(from, {}, std::span(kZeros).first(count)); e != FatError::none) return e;
        from += count;
    }
    return FatError::none;
}

// Moves bytes between the file at `at` and `in` (a read) or `out` (a write): whole sectors straight to or from
// the caller's buffer, part sectors through a sector buffer.
FatError FatFile::transfer(std::uint32_t at, std::span<std::uint8_t> in, std::span<const std::uint8_t> out)
{
    const bool writing = !out.empty();
    const VolumeLayout& layout = volume_->layout_;
    BlockDevice& device = volume_->device_;
    const std::size_t total = writing ? out.size() : in.size();
    std::array<std::uint8_t, 512> buffer;
    for (std::size_t done = 0; done < total;) {
        const std::uint64_t offset = std::uint64_t{at} + done;
        const std::uint64_t index = offset / layout.cluster_bytes();
        if (index >= chain_.size()) return FatError::damaged; // the chain was checked against the size at open
        const auto within = static_cast<std::uint32_t>(offset % layout.cluster_bytes());
        const std::uint32_t lba = layout.first_sector_of(chain_[index]) + within / 512;
        const std::uint32_t in_sector = within % 512;
        const std::size_t left = total - done;
        BlockStatus status;
        std::size_t count;
        if (in_sector == 0 && left >= 512) {
            const std::uint32_t sectors_left_in_cluster = layout.sectors_per_cluster - within / 512;
            count = std::min<std::size_t>(left / 512, sectors_left_in_cluster) * 512;
            status = writing ? device.write(lba, out.subspan(done, count)) : device.read(lba, in.subspan(done, count));
        } else {
            count = std::min<std::size_t>(left, 512 - in_sector);
            status = device.read(lba, buffer);
            if (status == BlockStatus::ok && writing) {
                std::copy_n(out.begin() + static_cast<std::ptrdiff_t>(done), count, buffer.begin() + in_sector);
                status = device.write(lba, buffer);
            } else if (status == BlockStatus::ok) {
                std::copy_n(buffer.begin() + in_sector, count, in.begin() + static_cast<std::ptrdiff_t>(done));
            }
        }
        if (const FatError e = fat_error_of(status); e != FatError::none) return e;
        done += count;
    }
    return FatError::none;
}

// The entry on the disk gets this file's size, chain and stamp; its name and attributes may have been changed
// through the volume while the file was open, and stay.
FatError FatFile::store_entry(bool data_changed)
{
    DirEntry disk;
    if (const FatError e = read_entry_at(volume_->device_, slot_, disk); e != FatError::none) return e;
    if (!disk.in_use()) return FatError::none; // deleted while open: the data is no one's any more
    disk.first_cluster = entry_.first_cluster;
    disk.size = entry_.size;
    disk.stamp = entry_.stamp;
    if (data_changed) disk.attributes |= fat_attribute::archive;
    entry_.name = disk.name;
    entry_.attributes = disk.attributes;
    return write_entry_at(volume_->device_, slot_, disk);
}

FatError FatFile::fail(FatError error, std::size_t chain_before)
{
    volume_->table_.load();
    chain_.resize(chain_before);
    return error;
}

} // namespace machine
