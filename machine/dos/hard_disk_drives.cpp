#include "machine/dos/hard_disk_drives.h"

#include <array>
#include <memory>

#include "machine/devices/ata.h"
#include "machine/disk/disk_image.h"
#include "machine/dos/dos.h"
#include "machine/dos/fat_partition.h"

namespace machine::dos {

namespace {

// A hard disk image seen by DOS's file system: whole sectors by number.
class ImageBlocks : public BlockDevice {
public:
    explicit ImageBlocks(DiskImage& image) : image_(image) {}

    std::uint32_t sector_count() const override
    {
        return static_cast<std::uint32_t>(image_.geometry().sector_count());
    }
    BlockStatus read(std::uint32_t lba, std::span<std::uint8_t> data) override
    {
        if (!fits(lba, data.size())) return BlockStatus::out_of_range;
        image_.read(lba, data);
        return BlockStatus::ok;
    }
    BlockStatus write(std::uint32_t lba, std::span<const std::uint8_t> data) override
    {
        if (!fits(lba, data.size())) return BlockStatus::out_of_range;
        if (image_.read_only()) return BlockStatus::write_protected;
        image_.write(lba, data);
        return BlockStatus::ok;
    }

private:
    bool fits(std::uint32_t lba, std::size_t bytes) const
    {
        return bytes % kSectorSize == 0 && std::uint64_t{lba} + bytes / kSectorSize <= sector_count();
    }
    DiskImage& image_;
};

struct Disks {
    std::array<std::unique_ptr<ImageBlocks>, 2> images;
    std::array<std::unique_ptr<BlockWindow>, 2> partitions;
};

} // namespace

DosBootSetup hard_disk_drives(AtaController& ata)
{
    // The devices outlive every Dos the boots make: the setup that holds them lives as long as the session.
    auto disks = std::make_shared<Disks>();
    return DosBootSetup{[&ata, disks](Dos& dos) {
        char letter = 'C';
        for (int unit = 0; unit < 2; ++unit) {
            DiskImage* image = ata.drive(unit).image();
            if (!image) continue;
            if (!disks->images[unit]) disks->images[unit] = std::make_unique<ImageBlocks>(*image);
            const auto entry = find_dos_partition(*disks->images[unit]);
            if (!entry) continue;
            disks->partitions[unit] = std::make_unique<BlockWindow>(*disks->images[unit], entry->first_lba,
                                                                    entry->sectors);
            dos.attach_drive(letter++, *disks->partitions[unit]);
        }
    }};
}

} // namespace machine::dos
