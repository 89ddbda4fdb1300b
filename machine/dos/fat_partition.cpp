#include "machine/dos/fat_partition.h"

#include <array>

namespace machine {
namespace {

constexpr std::size_t kTable = 0x1BE;

bool is_dos_type(std::uint8_t type) { return type == 0x01 || type == 0x04 || type == 0x06; }

// The 3-byte CHS form: head, sector | cylinder bits 9-8 << 6, cylinder bits 7-0. Past cylinder 1023 the
// fields hold their largest values, as for any disk too big for them.
std::array<std::uint8_t, 3> chs_of(std::uint32_t lba, std::uint16_t heads, std::uint16_t sectors_per_track)
{
    const std::uint32_t cylinder = lba / (std::uint32_t{heads} * sectors_per_track);
    if (cylinder > 1023) return {0xFE, 0xFF, 0xFF};
    const std::uint32_t head = lba / sectors_per_track % heads;
    const std::uint32_t sector = lba % sectors_per_track + 1;
    return {static_cast<std::uint8_t>(head), static_cast<std::uint8_t>(sector | (cylinder >> 2 & 0xC0)),
            static_cast<std::uint8_t>(cylinder)};
}

void put32(std::uint8_t* at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
std::uint32_t get32(const std::uint8_t* at) { return at[0] | at[1] << 8 | at[2] << 16 | std::uint32_t{at[3]} << 24; }

} // namespace

std::uint8_t dos_partition_type(FatType type, std::uint32_t sectors)
{
    if (type == FatType::fat12) return 0x01;
    return sectors < 65536 ? 0x04 : 0x06;
}

std::string write_partition_table(BlockDevice& disk, const PartitionEntry& entry, std::uint16_t heads,
                                  std::uint16_t sectors_per_track)
{
    if (heads == 0 || sectors_per_track == 0) return "partition table: geometry without heads or sectors";
    if (entry.first_lba == 0 || entry.sectors == 0 || entry.first_lba >= disk.sector_count() ||
        entry.sectors > disk.sector_count() - entry.first_lba) {
        return "partition table: partition of " + std::to_string(entry.sectors) + " sectors from " +
               std::to_string(entry.first_lba) + " does not fit a disk of " + std::to_string(disk.sector_count());
    }
    std::array<std::uint8_t, 512> mbr{};
    std::uint8_t* e = mbr.data() + kTable;
    e[0] = entry.active ? 0x80 : 0x00;
    const auto start = chs_of(entry.first_lba, heads, sectors_per_track);
    const auto end = chs_of(entry.first_lba + entry.sectors - 1, heads, sectors_per_track);
    std::copy(start.begin(), start.end(), e + 1);
    e[4] = entry.type;
    std::copy(end.begin(), end.end(), e + 5);
    put32(e + 8, entry.first_lba);
    put32(e + 12, entry.sectors);
    mbr[510] = 0x55;
    mbr[511] = 0xAA;
    return disk.write(0, mbr) == BlockStatus::ok ? std::string{} : "partition table: cannot write sector 0";
}

std::optional<PartitionEntry> find_dos_partition(BlockDevice& disk)
{
    std::array<std::uint8_t, 512> mbr;
    if (disk.sector_count() == 0 || disk.read(0, mbr) != BlockStatus::ok) return std::nullopt;
    if (mbr[510] != 0x55 || mbr[511] != 0xAA) return std::nullopt;
    for (int i = 0; i < 4; ++i) {
        const std::uint8_t* e = mbr.data() + kTable + 16 * i;
        const PartitionEntry entry{.type = e[4], .first_lba = get32(e + 8), .sectors = get32(e + 12),
                                   .active = e[0] == 0x80};
        if (!is_dos_type(entry.type) || entry.first_lba == 0 || entry.sectors == 0) continue;
        if (entry.first_lba >= disk.sector_count() || entry.sectors > disk.sector_count() - entry.first_lba) continue;
        return entry;
    }
    return std::nullopt;
}

} // namespace machine
