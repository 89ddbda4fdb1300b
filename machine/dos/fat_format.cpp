#include "machine/dos/fat_format.h"

#include <array>
#include <optional>

#include "machine/dos/fat.h"
#include "machine/dos/fat_bpb.h"

namespace machine {
namespace {

constexpr std::uint32_t kFat12Limit = 32680; // sectors: DOS's 16 MB line between FAT12 and FAT16 hard disks

FormatSpec floppy_spec(std::uint32_t total, std::uint8_t cluster, std::uint16_t root, std::uint8_t media,
                       std::uint16_t track)
{
    return {.total_sectors = total, .sectors_per_cluster = cluster, .root_entries = root, .media = media,
            .sectors_per_track = track, .heads = 2};
}

std::uint32_t clusters_for(const FormatSpec& format_spec, std::uint32_t sectors_per_fat)
{
    const std::uint32_t system = format_spec.reserved_sectors + format_spec.fat_count * sectors_per_fat +
                                 (format_spec.root_entries * 32u + 511) / 512;
    return system >= format_spec.total_sectors ? 0 : (format_spec.total_sectors - system) / format_spec.sectors_per_cluster;
}

// The smallest FAT that holds an entry for every cluster it leaves room for.
std::uint32_t sectors_per_fat(const FormatSpec& format_spec)
{
    std::uint32_t sectors = 1;
    while (true) {
        const std::uint32_t clusters = clusters_for(format_spec, sectors);
        const std::uint32_t entries = clusters + 2;
        const std::uint32_t bytes = clusters <= 4084 ? (entries * 3 + 1) / 2 : entries * 2;
        const std::uint32_t needed = (bytes + 511) / 512;
        if (needed <= sectors || clusters == 0) return sectors;
        sectors = needed;
    }
}

BiosParameterBlock bpb_of(const FormatSpec& format_spec, const ShortName& label)
{
    BiosParameterBlock bpb;
    bpb.sectors_per_cluster = format_spec.sectors_per_cluster;
    bpb.reserved_sectors = format_spec.reserved_sectors;
    bpb.fat_count = format_spec.fat_count;
    bpb.root_entries = format_spec.root_entries;
    bpb.total_sectors = format_spec.total_sectors;
    bpb.media = format_spec.media;
    bpb.sectors_per_fat = static_cast<std::uint16_t>(std::min<std::uint32_t>(sectors_per_fat(format_spec), 0xFFFF));
    bpb.sectors_per_track = format_spec.sectors_per_track;
    bpb.heads = format_spec.heads;
    bpb.hidden_sectors = format_spec.hidden_sectors;
    bpb.drive_number = format_spec.drive_number;
    bpb.serial = format_spec.serial;
    bpb.label = label;
    return bpb;
}

std::string check_bad_sectors(const FormatSpec& format_spec, const VolumeLayout& layout)
{
    for (const std::uint32_t lba : format_spec.bad_sectors) {
        if (lba >= layout.total_sectors) {
            return "bad sector " + std::to_string(lba) + " lies past the volume's " +
                   std::to_string(layout.total_sectors) + " sectors";
        }
        if (lba < layout.data_start) {
            return "bad sector " + std::to_string(lba) +
                   " lies in the boot sector, FATs or root directory: disk unusable";
        }
    }
    return {};
}

std::string write_system_area(BlockDevice& device, const BiosParameterBlock& bpb, const VolumeLayout& layout)
{
    const std::vector<std::uint8_t> zeros(std::size_t{layout.data_start} * 512, 0);
    if (device.write(0, zeros) != BlockStatus::ok) return "cannot write the system area";

    std::array<std::uint8_t, 512> boot{};
    write_bpb(bpb, boot);
    boot[0x3E] = 0xCD; // INT 18h: nothing to start from this disk, back to the BIOS
    boot[0x3F] = 0x18;
    boot[510] = 0x55;
    boot[511] = 0xAA;
    if (device.write(0, boot) != BlockStatus::ok) return "cannot write the boot sector";

    // Entries 0 and 1: the media descriptor, then an end-of-chain mark.
    std::array<std::uint8_t, 512> fat{};
    fat[0] = bpb.media;
    fat[1] = fat[2] = 0xFF;
    if (layout.type == FatType::fat16) fat[3] = 0xFF;
    for (std::uint32_t copy = 0; copy < layout.fat_count; ++copy) {
        if (device.write(layout.fat_start + copy * layout.sectors_per_fat, fat) != BlockStatus::ok) {
            return "cannot write the FAT";
        }
    }
    return {};
}

} // namespace

FormatSpec FormatSpec::floppy(FloppyMedia media)
{
    switch (media) {
    case FloppyMedia::K360: return floppy_spec(720, 2, 112, 0xFD, 9);
    case FloppyMedia::K720: return floppy_spec(1440, 2, 112, 0xF9, 9);
    case FloppyMedia::M1_2: return floppy_spec(2400, 1, 224, 0xF9, 15);
    case FloppyMedia::M1_44: return floppy_spec(2880, 1, 224, 0xF0, 18);
    }
    return floppy_spec(2880, 1, 224, 0xF0, 18);
}

FormatSpec FormatSpec::hard_disk(std::uint32_t sectors, std::uint16_t heads, std::uint16_t sectors_per_track,
                                 std::uint32_t hidden_sectors)
{
    FormatSpec format_spec{.total_sectors = sectors, .sectors_per_cluster = 1, .root_entries = 512, .media = 0xF8,
                    .sectors_per_track = sectors_per_track, .heads = heads, .hidden_sectors = hidden_sectors,
                    .drive_number = 0x80};
    if (sectors < kFat12Limit) {
        while (format_spec.sectors_per_cluster < 128 && clusters_for(format_spec, sectors_per_fat(format_spec)) > 4084) {
            format_spec.sectors_per_cluster *= 2;
        }
        return format_spec;
    }
    // DOS's cluster sizes: 2 KB up to 128 MB, doubling with each doubling of the partition.
    format_spec.sectors_per_cluster = 4;
    for (std::uint32_t limit = 262144; sectors > limit && format_spec.sectors_per_cluster < 64; limit *= 2) {
        format_spec.sectors_per_cluster *= 2;
    }
    // 32 KB clusters at most, as DOS: a larger partition is refused by format() rather than given 64 KB ones.
    while (format_spec.sectors_per_cluster < 64 && clusters_for(format_spec, sectors_per_fat(format_spec)) > 65524) {
        format_spec.sectors_per_cluster *= 2;
    }
    return format_spec;
}

FormatSpec diagnostics_floppy()
{
    FormatSpec format_spec = FormatSpec::floppy(FloppyMedia::M1_44);
    for (const std::uint32_t cylinder : {29u, 39u, 79u}) {
        for (std::uint32_t sector = 1; sector <= 8; ++sector) format_spec.bad_sectors.push_back(format_spec.lba(cylinder, 1, sector));
    }
    return format_spec;
}

FormatSpec diagnostics_floppy_2dd()
{
    FormatSpec format_spec = FormatSpec::floppy(FloppyMedia::K720);
    for (std::uint32_t cylinder = 70; cylinder <= 79; ++cylinder) {
        for (std::uint32_t head = 0; head < 2; ++head) {
            for (std::uint32_t sector = 1; sector <= format_spec.sectors_per_track; ++sector)
                format_spec.bad_sectors.push_back(format_spec.lba(cylinder, head, sector));
        }
    }
    return format_spec;
}

std::string format(BlockDevice& device, const FormatSpec& format_spec)
{
    ShortName label;
    label.fill(' ');
    std::copy_n("NO NAME", 7, label.begin());
    if (!format_spec.label.empty()) {
        const auto parsed = parse_volume_label(format_spec.label);
        if (!parsed) return "volume label \"" + format_spec.label + "\" is not a valid label";
        label = *parsed;
    }
    if (format_spec.total_sectors > device.sector_count()) {
        return "volume of " + std::to_string(format_spec.total_sectors) + " sectors on a disk of " +
               std::to_string(device.sector_count());
    }
    BiosParameterBlock bpb = bpb_of(format_spec, label);
    const LayoutResult decoded = layout_of(bpb, device.sector_count());
    if (!decoded.layout) return decoded.error;
    const VolumeLayout& layout = *decoded.layout;
    bpb.file_system = layout.type == FatType::fat12 ? std::array{'F', 'A', 'T', '1', '2', ' ', ' ', ' '}
                                                    : std::array{'F', 'A', 'T', '1', '6', ' ', ' ', ' '};
    if (std::string error = check_bad_sectors(format_spec, layout); !error.empty()) return error;
    if (std::string error = write_system_area(device, bpb, layout); !error.empty()) return error;

    auto mounted = FatVolume::mount(device);
    if (!mounted.volume) return mounted.error;
    for (const std::uint32_t lba : format_spec.bad_sectors) {
        if (const FatError e = mounted.volume->mark_bad(lba); e != FatError::none) {
            return "cannot mark sector " + std::to_string(lba) + " bad: " + describe(e);
        }
    }
    if (!format_spec.label.empty()) {
        if (const FatError e = mounted.volume->set_volume_label(format_spec.label); e != FatError::none) {
            return std::string("cannot write the volume label: ") + describe(e);
        }
    }
    return {};
}

} // namespace machine
