#include "machine/disk/disk_image.h"

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "machine/core/message_text.h"
#include "machine/core/signals.h"

namespace machine {
namespace {

struct FloppySize {
    FloppyType type;
    DiskGeometry geometry;
    const char* name;
};

constexpr FloppySize kFloppySizes[] = {
    {FloppyType::K360, {40, 2, 9}, "360 KB"},
    {FloppyType::K720, {80, 2, 9}, "720 KB"},
    {FloppyType::M1_2, {80, 2, 15}, "1.2 MB"},
    {FloppyType::M1_44, {80, 2, 18}, "1.44 MB"},
};

std::uint64_t bytes_of(const DiskGeometry& g) { return g.sector_count() * DiskImage::kSectorSize; }

std::string quoted(const std::filesystem::path& path) { return quoted_path(path); }

[[noreturn]] void cannot_open(const std::filesystem::path& path, const std::string& why)
{
    throw DiskImageError("cannot open disk image " + quoted(path) + ": " + why);
}

std::string floppy_sizes_text()
{
    std::string text;
    for (std::size_t i = 0; i < std::size(kFloppySizes); ++i) {
        if (i) text += i + 1 == std::size(kFloppySizes) ? " or " : ", ";
        text += std::to_string(bytes_of(kFloppySizes[i].geometry)) + " (" + kFloppySizes[i].name + ")";
    }
    return text;
}

std::uint64_t size_of(const std::filesystem::path& path)
{
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) cannot_open(path, ec.message());
    return size;
}

} // namespace

std::optional<DiskGeometry> DiskImage::floppy_geometry(FloppyType type)
{
    for (const auto& f : kFloppySizes)
        if (f.type == type) return f.geometry;
    return std::nullopt;
}

std::optional<FloppyType> DiskImage::floppy_type_of_size(std::uint64_t bytes)
{
    for (const auto& f : kFloppySizes)
        if (bytes_of(f.geometry) == bytes) return f.type;
    return std::nullopt;
}

DiskImage::DiskImage(DiskGeometry geometry, std::filesystem::path path, std::unique_ptr<std::FILE, CloseFile> file,
                     bool read_only)
    : geometry_(geometry), path_(std::move(path)), file_(std::move(file)), read_only_(read_only)
{
}

DiskImage::~DiskImage() = default;

std::unique_ptr<DiskImage> DiskImage::open_file(const std::filesystem::path& path, DiskGeometry geometry)
{
    // Never "w" or "a": opening must not create, truncate or touch the file.
    errno = 0;
    std::unique_ptr<std::FILE, CloseFile> file(std::fopen(path.c_str(), "r+b"));
    bool read_only = false;
    if (!file && (errno == EACCES || errno == EROFS || errno == EPERM)) {
        errno = 0;
        file.reset(std::fopen(path.c_str(), "rb"));
        read_only = true;
    }
    if (!file) cannot_open(path, std::generic_category().message(errno));
    return std::unique_ptr<DiskImage>(new DiskImage(geometry, path, std::move(file), read_only));
}

std::unique_ptr<DiskImage> DiskImage::open_floppy(const std::filesystem::path& path)
{
    std::error_code ec;
    if (std::filesystem::exists(path, ec) && !std::filesystem::is_regular_file(path, ec))
        cannot_open(path, "not a regular file");
    const std::uint64_t size = size_of(path);
    const std::optional<FloppyType> type = floppy_type_of_size(size);
    if (!type)
        throw DiskImageError("disk image " + quoted(path) + " is " + std::to_string(size) +
                             " bytes; a floppy image is " + floppy_sizes_text() + " bytes");
    return open_file(path, *floppy_geometry(*type));
}

std::unique_ptr<DiskImage> DiskImage::open_hard_disk(const std::filesystem::path& path, DiskGeometry geometry)
{
    std::error_code ec;
    if (std::filesystem::exists(path, ec) && !std::filesystem::is_regular_file(path, ec))
        cannot_open(path, "not a regular file");
    const std::uint64_t size = size_of(path);
    if (size != bytes_of(geometry))
        throw DiskImageError("disk image " + quoted(path) + " is " + std::to_string(size) + " bytes; " +
                             std::to_string(geometry.cylinders) + " cylinders, " + std::to_string(geometry.heads) +
                             " heads and " + std::to_string(geometry.sectors) + " sectors per track need " +
                             std::to_string(bytes_of(geometry)));
    return open_file(path, geometry);
}

std::unique_ptr<DiskImage> DiskImage::blank(DiskGeometry geometry, std::uint8_t fill)
{
    auto image = std::unique_ptr<DiskImage>(new DiskImage(geometry, {}, nullptr, false));
    image->chunks_.resize((geometry.sector_count() + kChunkSectors - 1) / kChunkSectors);
    image->fill_ = fill;
    return image;
}

FloppyType DiskImage::floppy_type() const
{
    for (const auto& f : kFloppySizes)
        if (f.geometry == geometry_) return f.type;
    return FloppyType::None;
}

bool DiskImage::contains(unsigned cylinder, unsigned head, unsigned sector) const
{
    return cylinder < geometry_.cylinders && head < geometry_.heads && sector >= 1 && sector <= geometry_.sectors;
}

std::uint64_t DiskImage::lba(unsigned cylinder, unsigned head, unsigned sector) const
{
    return (std::uint64_t{cylinder} * geometry_.heads + head) * geometry_.sectors + sector - 1;
}

void DiskImage::check_range(std::uint64_t lba, std::size_t bytes, const char* what) const
{
    if (bytes % kSectorSize || lba > geometry_.sector_count() ||
        bytes / kSectorSize > geometry_.sector_count() - lba)
        throw std::logic_error(std::string("disk image ") + what + " outside the medium");
}

void DiskImage::read(std::uint64_t lba, std::span<std::uint8_t> out) const
{
    check_range(lba, out.size(), "read");
    if (!file_) {
        for (std::size_t done = 0; done < out.size();) {
            const std::uint64_t at = lba * kSectorSize + done;
            const std::uint64_t chunk = at / (kChunkSectors * kSectorSize);
            const std::size_t offset = at % (kChunkSectors * kSectorSize);
            const std::size_t n = std::min<std::size_t>(out.size() - done, kChunkSectors * kSectorSize - offset);
            const std::uint8_t* held = chunks_[chunk].get();
            if (held) std::copy_n(held + offset, n, out.begin() + static_cast<std::ptrdiff_t>(done));
            else std::fill_n(out.begin() + static_cast<std::ptrdiff_t>(done), n, fill_);
            done += n;
        }
        return;
    }
    if (std::fseek(file_.get(), static_cast<long>(lba * kSectorSize), SEEK_SET) != 0 ||
        std::fread(out.data(), 1, out.size(), file_.get()) != out.size())
        throw MachineFault("cannot read disk image " + quoted(path_) + ": the file changed size or failed");
}

void DiskImage::write(std::uint64_t lba, std::span<const std::uint8_t> data)
{
    check_range(lba, data.size(), "write");
    if (read_only_) throw std::logic_error("write to a read-only disk image");
    if (!file_) {
        for (std::size_t done = 0; done < data.size();) {
            const std::uint64_t at = lba * kSectorSize + done;
            const std::uint64_t chunk = at / (kChunkSectors * kSectorSize);
            const std::size_t offset = at % (kChunkSectors * kSectorSize);
            const std::size_t n = std::min<std::size_t>(data.size() - done, kChunkSectors * kSectorSize - offset);
            const auto part = data.subspan(done, n);
            auto& held = chunks_[chunk];
            if (!held && std::all_of(part.begin(), part.end(), [&](std::uint8_t b) { return b == fill_; })) {
                done += n;
                continue; // blank stays blank without holding it
            }
            if (!held) {
                held = std::make_unique<std::uint8_t[]>(kChunkSectors * kSectorSize);
                std::fill_n(held.get(), kChunkSectors * kSectorSize, fill_);
            }
            std::copy(part.begin(), part.end(), held.get() + offset);
            done += n;
        }
        return;
    }
    // Flushed at once: what the program wrote is on the host's disk before the call returns.
    if (std::fseek(file_.get(), static_cast<long>(lba * kSectorSize), SEEK_SET) != 0 ||
        std::fwrite(data.data(), 1, data.size(), file_.get()) != data.size() || std::fflush(file_.get()) != 0)
        throw MachineFault("cannot write disk image " + quoted(path_) + ": " +
                           std::generic_category().message(errno));
}

std::vector<std::uint8_t> DiskImage::sector(unsigned cylinder, unsigned head, unsigned sector) const
{
    if (!contains(cylinder, head, sector)) throw std::out_of_range("no such sector on the medium");
    std::vector<std::uint8_t> out(kSectorSize);
    read(lba(cylinder, head, sector), out);
    return out;
}

} // namespace machine
