#include "machine/dos/fat_bpb.h"

#include <algorithm>
#include <bit>

namespace machine {
namespace {

// Field offsets in the boot sector.
constexpr std::size_t kOemName = 0x03;
constexpr std::size_t kBytesPerSector = 0x0B;
constexpr std::size_t kSectorsPerCluster = 0x0D;
constexpr std::size_t kReservedSectors = 0x0E;
constexpr std::size_t kFatCount = 0x10;
constexpr std::size_t kRootEntries = 0x11;
constexpr std::size_t kTotalSectors16 = 0x13;
constexpr std::size_t kMedia = 0x15;
constexpr std::size_t kSectorsPerFat = 0x16;
constexpr std::size_t kSectorsPerTrack = 0x18;
constexpr std::size_t kHeads = 0x1A;
constexpr std::size_t kHiddenSectors = 0x1C;
constexpr std::size_t kTotalSectors32 = 0x20;
constexpr std::size_t kDriveNumber = 0x24;
constexpr std::size_t kExtendedSignature = 0x26;
constexpr std::size_t kSerial = 0x27;
constexpr std::size_t kLabel = 0x2B;
constexpr std::size_t kFileSystem = 0x36;
constexpr std::uint8_t kExtendedMark = 0x29;

constexpr std::uint32_t kMaxFat12Clusters = 4084;
constexpr std::uint32_t kMaxFat16Clusters = 65524;

std::uint16_t get16(ConstBootSector s, std::size_t at) { return static_cast<std::uint16_t>(s[at] | s[at + 1] << 8); }
std::uint32_t get32(ConstBootSector s, std::size_t at) { return get16(s, at) | std::uint32_t{get16(s, at + 2)} << 16; }
void put16(BootSector s, std::size_t at, std::uint32_t v)
{
    s[at] = static_cast<std::uint8_t>(v);
    s[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
void put32(BootSector s, std::size_t at, std::uint32_t v)
{
    put16(s, at, v & 0xFFFF);
    put16(s, at + 2, v >> 16);
}

std::string hex(unsigned value)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    return std::string{kDigits[value >> 4 & 15], kDigits[value & 15], 'h'};
}

LayoutResult failure(std::string text) { return {.layout = std::nullopt, .error = "boot sector: " + std::move(text)}; }

} // namespace

BiosParameterBlock read_bpb(ConstBootSector s)
{
    BiosParameterBlock b;
    std::copy_n(s.begin() + kOemName, b.oem_name.size(), b.oem_name.begin());
    b.bytes_per_sector = get16(s, kBytesPerSector);
    b.sectors_per_cluster = s[kSectorsPerCluster];
    b.reserved_sectors = get16(s, kReservedSectors);
    b.fat_count = s[kFatCount];
    b.root_entries = get16(s, kRootEntries);
    b.total_sectors = get16(s, kTotalSectors16);
    if (b.total_sectors == 0) b.total_sectors = get32(s, kTotalSectors32);
    b.media = s[kMedia];
    b.sectors_per_fat = get16(s, kSectorsPerFat);
    b.sectors_per_track = get16(s, kSectorsPerTrack);
    b.heads = get16(s, kHeads);
    b.hidden_sectors = get32(s, kHiddenSectors);
    b.extended = s[kExtendedSignature] == kExtendedMark;
    if (b.extended) {
        b.drive_number = s[kDriveNumber];
        b.serial = get32(s, kSerial);
        std::copy_n(s.begin() + kLabel, b.label.size(), b.label.begin());
        std::copy_n(s.begin() + kFileSystem, b.file_system.size(), b.file_system.begin());
    }
    return b;
}

void write_bpb(const BiosParameterBlock& b, BootSector s)
{
    // A short jump over the BPB to the boot code at 3Eh.
    s[0] = 0xEB;
    s[1] = 0x3C;
    s[2] = 0x90;
    std::copy(b.oem_name.begin(), b.oem_name.end(), s.begin() + kOemName);
    put16(s, kBytesPerSector, b.bytes_per_sector);
    s[kSectorsPerCluster] = b.sectors_per_cluster;
    put16(s, kReservedSectors, b.reserved_sectors);
    s[kFatCount] = b.fat_count;
    put16(s, kRootEntries, b.root_entries);
    const bool small = b.total_sectors <= 0xFFFF;
    put16(s, kTotalSectors16, small ? b.total_sectors : 0);
    s[kMedia] = b.media;
    put16(s, kSectorsPerFat, b.sectors_per_fat);
    put16(s, kSectorsPerTrack, b.sectors_per_track);
    put16(s, kHeads, b.heads);
    put32(s, kHiddenSectors, b.hidden_sectors);
    put32(s, kTotalSectors32, small ? 0 : b.total_sectors);
    if (!b.extended) return;
    s[kDriveNumber] = b.drive_number;
    s[kExtendedSignature] = kExtendedMark;
    put32(s, kSerial, b.serial);
    std::copy(b.label.begin(), b.label.end(), s.begin() + kLabel);
    std::copy(b.file_system.begin(), b.file_system.end(), s.begin() + kFileSystem);
}

LayoutResult layout_of(const BiosParameterBlock& b, std::uint32_t device_sectors)
{
    using std::to_string;
    if (b.bytes_per_sector != 512) {
        return failure("bytes per sector " + to_string(b.bytes_per_sector) + ", only 512 is supported");
    }
    if (!std::has_single_bit(unsigned{b.sectors_per_cluster})) {
        return failure("sectors per cluster " + to_string(b.sectors_per_cluster) + " is not a power of two");
    }
    if (b.reserved_sectors == 0) return failure("no reserved sector for the boot sector");
    if (b.fat_count < 1 || b.fat_count > 2) return failure("number of FATs " + to_string(b.fat_count) + ", not 1 or 2");
    if (b.root_entries == 0) return failure("root directory of 0 entries");
    if (b.media != 0xF0 && b.media < 0xF8) {
        return failure("media descriptor " + hex(b.media) + " is not F0h or F8h-FFh");
    }
    if (b.sectors_per_fat == 0) return failure("FAT of 0 sectors");
    if (b.total_sectors == 0) return failure("volume of 0 sectors");
    if (b.total_sectors > device_sectors) {
        return failure("volume of " + to_string(b.total_sectors) + " sectors on a disk of " +
                       to_string(device_sectors));
    }

    VolumeLayout l;
    l.total_sectors = b.total_sectors;
    l.fat_start = b.reserved_sectors;
    l.sectors_per_fat = b.sectors_per_fat;
    l.fat_count = b.fat_count;
    l.root_start = l.fat_start + l.fat_count * l.sectors_per_fat;
    l.root_entries = b.root_entries;
    l.root_sectors = (l.root_entries * 32 + 511) / 512;
    l.data_start = l.root_start + l.root_sectors;
    l.sectors_per_cluster = b.sectors_per_cluster;
    if (l.data_start >= l.total_sectors) {
        return failure("reserved sectors, FATs and root directory take " + to_string(l.data_start) +
                       " of the volume's " + to_string(l.total_sectors) + " sectors");
    }
    l.cluster_count = (l.total_sectors - l.data_start) / l.sectors_per_cluster;
    if (l.cluster_count == 0) return failure("no whole cluster in the data area");
    if (l.cluster_count > kMaxFat16Clusters) {
        return failure(to_string(l.cluster_count) + " clusters is a FAT32 volume, which is not supported");
    }
    l.type = l.cluster_count <= kMaxFat12Clusters ? FatType::fat12 : FatType::fat16;
    if (l.fat_bytes_used() > l.sectors_per_fat * 512) {
        return failure("FAT of " + to_string(l.sectors_per_fat) + " sectors is too small for " +
                       to_string(l.cluster_count) + " clusters");
    }
    return {.layout = l, .error = {}};
}

LayoutResult decode_layout(ConstBootSector sector, std::uint32_t device_sectors)
{
    if (sector[0] != 0xEB && sector[0] != 0xE9) return failure("no jump instruction at its start, not a DOS volume");
    return layout_of(read_bpb(sector), device_sectors);
}

} // namespace machine
