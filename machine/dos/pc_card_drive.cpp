#include "machine/dos/pc_card_drive.h"

#include <stdexcept>
#include <vector>

#include "machine/devices/pcmcia.h"
#include "machine/disk/disk_image.h"
#include "machine/dos/dos.h"
#include "machine/dos/dos_kernel.h"
#include "machine/dos/fat.h"
#include "machine/dos/fat_format.h"
#include "machine/dos/fat_partition.h"

namespace machine::dos {

namespace {

constexpr DiskGeometry kCardGeometry{.cylinders = 306, .heads = 4, .sectors = 17};
constexpr std::uint8_t kDriveD = 3, kDriveE = 4;

} // namespace

// The medium of the seated hard disk card, reached through its socket.
class PcCardDrive::CardSectors : public BlockDevice {
public:
    explicit CardSectors(PcCardController& cards) : cards_(cards) {}

    std::uint32_t sector_count() const override
    {
        const DiskImage* medium = cards_.disk_medium();
        return medium ? static_cast<std::uint32_t>(medium->geometry().sector_count()) : 0;
    }
    BlockStatus read(std::uint32_t lba, std::span<std::uint8_t> data) override
    {
        DiskImage* medium = answering();
        if (!medium) return BlockStatus::not_ready;
        if (!fits(lba, data.size())) return BlockStatus::out_of_range;
        medium->read(lba, data);
        return BlockStatus::ok;
    }
    BlockStatus write(std::uint32_t lba, std::span<const std::uint8_t> data) override
    {
        DiskImage* medium = answering();
        if (!medium) return BlockStatus::not_ready;
        if (!fits(lba, data.size())) return BlockStatus::out_of_range;
        if (medium->read_only()) return BlockStatus::write_protected;
        medium->write(lba, data);
        return BlockStatus::ok;
    }

private:
    DiskImage* answering() { return cards_.disk_answers() ? cards_.disk_medium() : nullptr; }
    PcCardController& cards_;
};

std::unique_ptr<DiskImage> make_pc_card_disk(bool test_file)
{
    const std::uint32_t total = static_cast<std::uint32_t>(kCardGeometry.sector_count());
    const std::uint32_t start = kCardGeometry.sectors;
    const std::uint32_t sectors = total - start;
    MemoryBlockDevice disk(total);
    const FormatSpec layout = FormatSpec::hard_disk(sectors, kCardGeometry.heads, kCardGeometry.sectors, start);
    const PartitionEntry entry{.type = dos_partition_type(FatType::fat12, sectors), .first_lba = start,
                               .sectors = sectors, .active = true};
    if (const std::string e = write_partition_table(disk, entry, kCardGeometry.heads, kCardGeometry.sectors); !e.empty())
        throw std::logic_error("PC Card disk: " + e);
    {
        BlockWindow partition(disk, start, sectors);
        if (const std::string e = format(partition, layout); !e.empty()) throw std::logic_error("PC Card disk: " + e);
        if (test_file) {
            auto mounted = FatVolume::mount(partition);
            if (!mounted.volume) throw std::logic_error("PC Card disk: " + mounted.error);
            auto file = mounted.volume->create(kPcCardTestFile);
            const std::vector<std::uint8_t> zeros(kPcCardTestFileBytes, 0);
            if (!file || !file->write(zeros)) throw std::logic_error("PC Card disk: no room for the test file");
            (void)file->close();
        }
    }
    auto medium = DiskImage::blank(kCardGeometry, 0x00);
    medium->write(0, disk.bytes());
    return medium;
}

PcCardDrive::PcCardDrive(PcCardController& cards) : sectors_(std::make_unique<CardSectors>(cards)) {}
PcCardDrive::~PcCardDrive() = default;

void PcCardDrive::attach(Dos& dos)
{
    partition_.reset();
    const auto entry = find_dos_partition(*sectors_);
    if (!entry) return;
    DosDrives& drives = dos.kernel().drives();
    const std::uint8_t drive = drives.exists(kDriveD) ? kDriveE : kDriveD;
    if (drives.exists(drive)) return;
    partition_ = std::make_unique<BlockWindow>(*sectors_, entry->first_lba, entry->sectors);
    dos.attach_drive(static_cast<char>('A' + drive), *partition_);
}

} // namespace machine::dos
