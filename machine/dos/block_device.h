// A disk as the file system sees it: a row of 512-byte sectors addressed by logical block number (LBA).
//
// The machine's disk images implement it, so the DOS layer's FAT code and raw INT 13h sector I/O meet the same
// bytes. A call moves whole sectors and reports what the drive would: a sector past the end, a drive without a
// medium, a write-protected medium or a sector that cannot be read. `MemoryBlockDevice` keeps the sectors in host
// memory (tests, images built before they are saved); `BlockWindow` is a run of another device's sectors (a
// hard-disk partition), so a volume never reaches outside its partition.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace machine {

enum class BlockStatus {
    ok,
    out_of_range,    // a sector at or past sector_count(), or a span that is not whole sectors
    not_ready,       // no medium
    write_protected,
    media_error,     // the sector is there but cannot be read or written
};

class BlockDevice {
public:
    static constexpr std::size_t kSectorSize = 512;

    virtual ~BlockDevice() = default;
    virtual std::uint32_t sector_count() const = 0;
    // `data.size()` is a whole number of sectors, starting at `lba`.
    virtual BlockStatus read(std::uint32_t lba, std::span<std::uint8_t> data) = 0;
    virtual BlockStatus write(std::uint32_t lba, std::span<const std::uint8_t> data) = 0;

protected:
    // True when [lba, lba + bytes / 512) lies on the device and `bytes` is whole sectors.
    bool fits(std::uint32_t lba, std::size_t bytes) const
    {
        if (bytes % kSectorSize != 0) return false;
        return lba <= sector_count() && bytes / kSectorSize <= sector_count() - lba;
    }
};

class MemoryBlockDevice : public BlockDevice {
public:
    explicit MemoryBlockDevice(std::uint32_t sectors, std::uint8_t fill = 0)
        : bytes_(std::size_t{sectors} * kSectorSize, fill)
    {
    }
    // An image's bytes; a trailing part sector is dropped, as a drive would never reach it.
    explicit MemoryBlockDevice(std::vector<std::uint8_t> image) : bytes_(std::move(image))
    {
        bytes_.resize(bytes_.size() / kSectorSize * kSectorSize);
    }

    std::uint32_t sector_count() const override { return static_cast<std::uint32_t>(bytes_.size() / kSectorSize); }

    BlockStatus read(std::uint32_t lba, std::span<std::uint8_t> data) override
    {
        if (!fits(lba, data.size())) return BlockStatus::out_of_range;
        std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(offset(lba)), data.size(), data.begin());
        return BlockStatus::ok;
    }
    BlockStatus write(std::uint32_t lba, std::span<const std::uint8_t> data) override
    {
        if (!fits(lba, data.size())) return BlockStatus::out_of_range;
        if (write_protected) return BlockStatus::write_protected;
        std::copy(data.begin(), data.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(offset(lba)));
        ++writes_;
        return BlockStatus::ok;
    }

    const std::vector<std::uint8_t>& bytes() const { return bytes_; }
    std::vector<std::uint8_t>& bytes() { return bytes_; }
    // Write calls that reached the medium: lets a test see that a refused call wrote nothing.
    std::uint64_t writes() const { return writes_; }

    bool write_protected = false;

private:
    static std::size_t offset(std::uint32_t lba) { return std::size_t{lba} * kSectorSize; }

    std::vector<std::uint8_t> bytes_;
    std::uint64_t writes_ = 0;
};

// Sectors [first, first + count) of another device, renumbered from 0; the part of the run past the parent's end
// is not there.
class BlockWindow : public BlockDevice {
public:
    BlockWindow(BlockDevice& parent, std::uint32_t first, std::uint32_t count)
        : parent_(parent), first_(first),
          count_(first >= parent.sector_count() ? 0 : std::min(count, parent.sector_count() - first))
    {
    }

    std::uint32_t sector_count() const override { return count_; }
    BlockStatus read(std::uint32_t lba, std::span<std::uint8_t> data) override
    {
        if (!fits(lba, data.size())) return BlockStatus::out_of_range;
        return parent_.read(first_ + lba, data);
    }
    BlockStatus write(std::uint32_t lba, std::span<const std::uint8_t> data) override
    {
        if (!fits(lba, data.size())) return BlockStatus::out_of_range;
        return parent_.write(first_ + lba, data);
    }

private:
    BlockDevice& parent_;
    std::uint32_t first_;
    std::uint32_t count_;
};

} // namespace machine
