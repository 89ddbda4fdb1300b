// An open file of a FAT volume: its directory entry, its cluster chain and a position.
//
// Made by FatVolume::open and ::create; the INT 21h layer keeps one per handle. The chain is read and checked
// once when the file is opened, then kept here, so a read or a write never walks the FAT again. Every call that
// changes the file writes the FATs and the directory entry before it returns: the disk never lags behind the
// program. A write past the end fills the gap with zeros, and a disk that fills up takes as many bytes as it has
// room for (the count comes back short, as DOS gives it). The volume must outlive its files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "machine/dos/fat_directory.h"
#include "machine/dos/fat_types.h"

namespace machine {

class FatVolume;

enum class FileAccess { read, write, read_write };
enum class SeekOrigin { start, current, end };

class FatFile {
public:
    FatFile() = default;
    FatFile(FatFile&& other) noexcept;
    FatFile& operator=(FatFile&& other) noexcept;
    FatFile(const FatFile&) = delete;
    FatFile& operator=(const FatFile&) = delete;
    ~FatFile();

    bool is_open() const { return volume_ != nullptr; }

    FatResult<std::size_t> read(std::span<std::uint8_t> data);
    FatResult<std::size_t> write(std::span<const std::uint8_t> data);
    // The new position. Positions are 32-bit and wrap as DOS's do; one past the end reads nothing.
    FatResult<std::uint32_t> seek(std::int32_t offset, SeekOrigin origin);
    // Ends the file at the position, or extends it with zeros to there (DOS's write of 0 bytes).
    FatError truncate();
    FatError close();

    std::uint32_t size() const { return entry_.size; }
    std::uint32_t position() const { return position_; }
    std::uint8_t attributes() const { return entry_.attributes; }
    DosStamp stamp() const { return entry_.stamp; }
    // Kept as given, also over writes made before close.
    FatError set_stamp(DosStamp stamp);

private:
    friend class FatVolume;
    FatFile(FatVolume& volume, EntrySlot slot, const DirEntry& entry, std::vector<std::uint32_t> chain,
            FileAccess access);

    FatError check_writable() const;
    // Makes the chain long enough for `bytes` bytes; false when the disk has too few free clusters.
    bool grow_to(std::uint64_t bytes);
    FatError zero_fill(std::uint32_t from, std::uint32_t to);
    FatError transfer(std::uint32_t at, std::span<std::uint8_t> in, std::span<const std::uint8_t> out);
    FatError store_entry(bool data_changed);
    FatError fail(FatError error, std::size_t chain_before);

    FatVolume* volume_ = nullptr;
    EntrySlot slot_;
    DirEntry entry_;
    std::vector<std::uint32_t> chain_;
    FileAccess access_ = FileAccess::read;
    std::uint32_t position_ = 0;
};

} // namespace machine
