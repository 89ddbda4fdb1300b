// A disk medium as a standard raw image: the sectors of every track one after the other, cylinder by cylinder
// and head by head, 512 bytes each, with nothing before or after them (what mtools, dosfstools and the common
// emulators read). Floppy images tell their geometry by their size (360 KB, 720 KB, 1.2 MB, 1.44 MB); a hard
// disk image has the CHS geometry its profile gives.
//
// A file-backed image is the medium itself: it changes only when the program writes a sector, and each write
// reaches the file before the call returns, so a power cut loses nothing. Opening never changes the file. A
// memory image (tests, the blank default) lives as long as the object and holds only the parts written with
// something other than its fill, so a blank hard disk of the largest geometry (2 GB) costs what is written on it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "machine/profile/profile.h"

namespace machine {

struct DiskGeometry {
    std::uint16_t cylinders = 0;
    std::uint8_t heads = 0;
    std::uint8_t sectors = 0; // per track
    std::uint64_t sector_count() const { return std::uint64_t{cylinders} * heads * sectors; }
    friend bool operator==(const DiskGeometry&, const DiskGeometry&) = default;
};

// An image the user named that cannot serve as a medium. what() is one line naming the file and the fault.
class DiskImageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class DiskImage {
public:
    static constexpr std::size_t kSectorSize = 512;

    // The standard floppy geometry of a drive or medium type (nothing for None).
    static std::optional<DiskGeometry> floppy_geometry(FloppyType type);
    // Which floppy medium an image of `bytes` bytes holds, if any.
    static std::optional<FloppyType> floppy_type_of_size(std::uint64_t bytes);

    // A floppy image file: missing, unreadable or of no floppy size throws DiskImageError. A file the host
    // lets us read but not write opens as a read-only medium.
    static std::unique_ptr<DiskImage> open_floppy(const std::filesystem::path& path);
    // A hard disk image file whose size must be exactly that of `geometry`.
    static std::unique_ptr<DiskImage> open_hard_disk(const std::filesystem::path& path, DiskGeometry geometry);
    // A medium in memory with every byte `fill` (F6h: what a fresh format leaves in the data fields).
    static std::unique_ptr<DiskImage> blank(DiskGeometry geometry, std::uint8_t fill = 0xF6);

    ~DiskImage();
    DiskImage(const DiskImage&) = delete;
    DiskImage& operator=(const DiskImage&) = delete;

    const DiskGeometry& geometry() const { return geometry_; }
    // The floppy medium this image is, or None for a geometry that is no standard floppy.
    FloppyType floppy_type() const;
    const std::filesystem::path& path() const { return path_; } // empty for a memory image
    bool read_only() const { return read_only_; }

    bool contains(unsigned cylinder, unsigned head, unsigned sector) const;
    // The sector number counted from 0 over the whole image: (c * heads + h) * sectors + s - 1.
    std::uint64_t lba(unsigned cylinder, unsigned head, unsigned sector) const;

    // Whole sectors from `lba` on; the span's size is a multiple of 512 inside the image. A host file that fails
    // under us stops the machine (MachineFault), since the medium can no longer be trusted.
    void read(std::uint64_t lba, std::span<std::uint8_t> out) const;
    void write(std::uint64_t lba, std::span<const std::uint8_t> data);

    // One sector by CHS, for the host and tests.
    std::vector<std::uint8_t> sector(unsigned cylinder, unsigned head, unsigned sector) const;

private:
    struct CloseFile {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };

    DiskImage(DiskGeometry geometry, std::filesystem::path path, std::unique_ptr<std::FILE, CloseFile> file,
              bool read_only);
    static std::unique_ptr<DiskImage> open_file(const std::filesystem::path& path, DiskGeometry geometry);
    void check_range(std::uint64_t lba, std::size_t bytes, const char* what) const;

    DiskGeometry geometry_;
    std::filesystem::path path_;
    std::unique_ptr<std::FILE, CloseFile> file_;
    bool read_only_ = false;
    // The memory image, in chunks of kChunkSectors made when first written; a missing chunk reads as `fill_`.
    static constexpr std::uint64_t kChunkSectors = 64;
    std::vector<std::unique_ptr<std::uint8_t[]>> chunks_;
    std::uint8_t fill_ = 0;
};

} // namespace machine
