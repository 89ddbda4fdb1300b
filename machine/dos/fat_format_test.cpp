#include "machine/dos/fat_format.h"

#include <gtest/gtest.h>

#include <functional>

#include "machine/dos/fat.h"

namespace machine {
namespace {

std::unique_ptr<FatVolume> mount_or_fail(BlockDevice& device)
{
    auto mounted = FatVolume::mount(device);
    EXPECT_TRUE(mounted.volume) << mounted.error;
    return std::move(mounted.volume);
}

TEST(FatFormat, StandardFloppies)
{
    struct Case {
        FloppyMedia media;
        std::uint32_t total;
        std::uint32_t cluster_sectors;
        std::uint16_t root_entries;
        std::uint8_t media_byte;
        std::uint16_t fat_sectors;
        std::uint16_t track_sectors;
        std::uint32_t clusters;
    };
    const std::vector<Case> cases = {
        {FloppyMedia::K360, 720, 2, 112, 0xFD, 2, 9, 354},
        {FloppyMedia::K720, 1440, 2, 112, 0xF9, 3, 9, 713},
        {FloppyMedia::M1_2, 2400, 1, 224, 0xF9, 7, 15, 2371},
        {FloppyMedia::M1_44, 2880, 1, 224, 0xF0, 9, 18, 2847},
    };
    for (const Case& c : cases) {
        MemoryBlockDevice disk(c.total, 0xF6);
        ASSERT_EQ(format(disk, FormatSpec::floppy(c.media)), "");
        const auto volume = mount_or_fail(disk);
        ASSERT_TRUE(volume);
        const BiosParameterBlock& bpb = volume->bpb();
        EXPECT_EQ(bpb.total_sectors, c.total);
        EXPECT_EQ(bpb.sectors_per_cluster, c.cluster_sectors);
        EXPECT_EQ(bpb.root_entries, c.root_entries);
        EXPECT_EQ(bpb.media, c.media_byte);
        EXPECT_EQ(bpb.sectors_per_fat, c.fat_sectors);
        EXPECT_EQ(bpb.sectors_per_track, c.track_sectors);
        EXPECT_EQ(bpb.heads, 2);
        EXPECT_EQ(bpb.reserved_sectors, 1);
        EXPECT_EQ(bpb.fat_count, 2);
        EXPECT_EQ(volume->type(), FatType::fat12);
        EXPECT_EQ(volume->free_space().free_clusters, c.clusters) << c.total;
        EXPECT_EQ(disk.bytes()[510], 0x55);
        EXPECT_EQ(disk.bytes()[511], 0xAA);
        // The FATs begin with the media byte; the data area keeps what the disk held.
        EXPECT_EQ(disk.bytes()[512], c.media_byte);
        EXPECT_EQ(disk.bytes()[(1 + c.fat_sectors) * 512], c.media_byte);
        EXPECT_EQ(disk.bytes()[volume->layout().data_start * 512], 0xF6);
    }
}

TEST(FatFormat, HardDiskPartitionsTakeDosClusterSizes)
{
    struct Case {
        std::uint32_t sectors;
        FatType type;
        std::uint32_t cluster_sectors;
    };
    const std::vector<Case> cases = {
        {306 * 4 * 17, FatType::fat12, 8},     // 10 MB
        {32679, FatType::fat12, 8},            // just under 16 MB
        {32680, FatType::fat16, 4},            // 16 MB
        {615 * 8 * 17, FatType::fat16, 4},     // 40 MB
        {409600, FatType::fat16, 8},           // 200 MB
        {2097152, FatType::fat16, 32},         // 1 GB
        {4190000, FatType::fat16, 64},         // just under 2 GB
    };
    for (const Case& c : cases) {
        const FormatSpec format_spec = FormatSpec::hard_disk(c.sectors, 16, 63, 63);
        EXPECT_EQ(format_spec.sectors_per_cluster, c.cluster_sectors) << c.sectors;
        EXPECT_EQ(format_spec.media, 0xF8);
        if (c.sectors > 100000) continue; // the same rules hold; no need to keep a large disk in memory
        MemoryBlockDevice disk(c.sectors);
        ASSERT_EQ(format(disk, format_spec), "") << c.sectors;
        const auto volume = mount_or_fail(disk);
        ASSERT_TRUE(volume);
        EXPECT_EQ(volume->type(), c.type) << c.sectors;
        EXPECT_EQ(volume->bpb().hidden_sectors, 63u);
        EXPECT_EQ(volume->bpb().drive_number, 0x80);
    }
}

TEST(FatFormat, LabelSerialAndAFormerVolumeGone)
{
    MemoryBlockDevice disk(2880);
    ASSERT_EQ(format(disk, FormatSpec::floppy(FloppyMedia::M1_44)), "");
    {
        auto volume = mount_or_fail(disk);
        volume->create("OLD.TXT")->write(std::vector<std::uint8_t>(5000, 1));
    }
    FormatSpec format_spec = FormatSpec::floppy(FloppyMedia::M1_44);
    format_spec.label = "diagnostics";
    format_spec.serial = 0x1994ABCD;
    ASSERT_EQ(format(disk, format_spec), "");
    auto volume = mount_or_fail(disk);
    EXPECT_EQ(volume->volume_label(), "DIAGNOSTICS");
    EXPECT_EQ(volume->bpb().label, *parse_volume_label("DIAGNOSTICS"));
    EXPECT_EQ(volume->bpb().serial, 0x1994ABCDu);
    EXPECT_EQ(volume->open("OLD.TXT", FileAccess::read).error, FatError::file_not_found);
    EXPECT_EQ(volume->free_space().free_clusters, 2847u);
}

TEST(FatFormat, DiagnosticsFloppyMarksItsLogTracksBad)
{
    const FormatSpec format_spec = diagnostics_floppy();
    ASSERT_EQ(format_spec.bad_sectors.size(), 24u);
    // Head 1, sectors 1-8: 18 sectors a track, two heads.
    EXPECT_EQ(format_spec.bad_sectors.front(), (29u * 2 + 1) * 18);
    EXPECT_EQ(format_spec.bad_sectors[8], (39u * 2 + 1) * 18);
    EXPECT_EQ(format_spec.bad_sectors.back(), (79u * 2 + 1) * 18 + 7);
    MemoryBlockDevice disk(2880);
    ASSERT_EQ(format(disk, format_spec), "");
    const auto volume = mount_or_fail(disk);
    EXPECT_EQ(volume->bad_clusters(), 24u);
}

TEST(FatFormat, RefusesWhatCannotBeMadeAndWritesNothing)
{
    struct Case {
        const char* what;
        std::function<void(FormatSpec&)> change;
        std::uint32_t disk_sectors;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"bad boot sector", [](FormatSpec& s) { s.bad_sectors = {0}; }, 2880, "disk unusable"},
        {"bad root directory", [](FormatSpec& s) { s.bad_sectors = {32}; }, 2880, "disk unusable"},
        {"bad sector past the end", [](FormatSpec& s) { s.bad_sectors = {2880}; }, 2880, "past the volume"},
        {"bad label", [](FormatSpec& s) { s.label = "A.B"; }, 2880, "not a valid label"},
        {"disk too small", [](FormatSpec&) {}, 2000, "volume of 2880 sectors on a disk of 2000"},
        {"impossible cluster size", [](FormatSpec& s) { s.sectors_per_cluster = 3; }, 2880, "power of two"},
        {"no root", [](FormatSpec& s) { s.root_entries = 0; }, 2880, "root directory of 0 entries"},
    };
    for (const Case& c : cases) {
        FormatSpec format_spec = FormatSpec::floppy(FloppyMedia::M1_44);
        c.change(format_spec);
        MemoryBlockDevice disk(c.disk_sectors);
        const std::string error = format(disk, format_spec);
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.what << ": " << error;
        EXPECT_EQ(disk.writes(), 0u) << c.what;
    }
    // A partition past DOS's 2 GB needs FAT32; it is refused before a sector is written.
    struct Huge : BlockDevice {
        std::uint32_t sector_count() const override { return 5'000'000; }
        BlockStatus read(std::uint32_t, std::span<std::uint8_t>) override { return BlockStatus::ok; }
        BlockStatus write(std::uint32_t, std::span<const std::uint8_t>) override
        {
            ++writes;
            return BlockStatus::ok;
        }
        int writes = 0;
    } huge;
    const FormatSpec large = FormatSpec::hard_disk(huge.sector_count(), 255, 63, 63);
    EXPECT_EQ(large.sectors_per_cluster, 64);
    EXPECT_NE(format(huge, large).find("FAT32"), std::string::npos);
    EXPECT_EQ(huge.writes, 0);

    FormatSpec format_spec = FormatSpec::floppy(FloppyMedia::M1_44);
    MemoryBlockDevice protected_disk(2880);
    protected_disk.write_protected = true;
    EXPECT_NE(format(protected_disk, format_spec), "");
}

} // namespace
} // namespace machine
