#include "machine/dos/fat_bpb.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace machine {
namespace {

using Sector = std::array<std::uint8_t, 512>;

Sector boot_sector(const BiosParameterBlock& bpb)
{
    Sector s{};
    write_bpb(bpb, s);
    return s;
}

TEST(FatBpb, StandardFloppyLayout)
{
    const Sector s = boot_sector(BiosParameterBlock{}); // the defaults describe a 1.44 MB floppy
    const LayoutResult r = decode_layout(s, 2880);
    ASSERT_TRUE(r.layout) << r.error;
    EXPECT_EQ(r.layout->type, FatType::fat12);
    EXPECT_EQ(r.layout->fat_start, 1u);
    EXPECT_EQ(r.layout->root_start, 19u);
    EXPECT_EQ(r.layout->root_sectors, 14u);
    EXPECT_EQ(r.layout->data_start, 33u);
    EXPECT_EQ(r.layout->cluster_count, 2847u);
    EXPECT_EQ(r.layout->first_sector_of(2), 33u);
}

TEST(FatBpb, FieldsSurviveTheRoundTrip)
{
    BiosParameterBlock b;
    b.sectors_per_cluster = 4;
    b.reserved_sectors = 3;
    b.fat_count = 1;
    b.root_entries = 512;
    b.total_sectors = 81920; // needs the 32-bit field
    b.media = 0xF8;
    b.sectors_per_fat = 80;
    b.sectors_per_track = 17;
    b.heads = 4;
    b.hidden_sectors = 17;
    b.drive_number = 0x80;
    b.serial = 0x1234ABCD;
    b.label = *parse_volume_label("HARD DISK");
    const Sector s = boot_sector(b);
    EXPECT_EQ(s[0x13] | s[0x14] << 8, 0) << "the 16-bit count is 0 when the 32-bit one is used";
    const BiosParameterBlock r = read_bpb(s);
    EXPECT_EQ(r.sectors_per_cluster, 4);
    EXPECT_EQ(r.reserved_sectors, 3);
    EXPECT_EQ(r.fat_count, 1);
    EXPECT_EQ(r.root_entries, 512);
    EXPECT_EQ(r.total_sectors, 81920u);
    EXPECT_EQ(r.media, 0xF8);
    EXPECT_EQ(r.sectors_per_fat, 80);
    EXPECT_EQ(r.sectors_per_track, 17);
    EXPECT_EQ(r.heads, 4);
    EXPECT_EQ(r.hidden_sectors, 17u);
    EXPECT_TRUE(r.extended);
    EXPECT_EQ(r.drive_number, 0x80);
    EXPECT_EQ(r.serial, 0x1234ABCDu);
    EXPECT_EQ(r.label, b.label);
}

// A volume of exactly `clusters` one-sector clusters, one FAT just large enough for FAT16 entries.
BiosParameterBlock volume_of(std::uint32_t clusters)
{
    BiosParameterBlock b;
    b.fat_count = 1;
    b.root_entries = 16;
    b.sectors_per_fat = static_cast<std::uint16_t>(((clusters + 2) * 2 + 511) / 512);
    b.total_sectors = 1 + b.sectors_per_fat + 1 + clusters;
    return b;
}

TEST(FatBpb, ClusterCountAloneChoosesTheFatType)
{
    struct Case {
        std::uint32_t clusters;
        std::optional<FatType> type;
    };
    const std::vector<Case> cases = {
        {1, FatType::fat12},     {4084, FatType::fat12}, {4085, FatType::fat16},
        {65524, FatType::fat16}, {65525, std::nullopt}, // FAT32 by its cluster count
    };
    for (const Case& c : cases) {
        BiosParameterBlock b = volume_of(c.clusters);
        b.file_system = {'F', 'A', 'T', '1', '6', ' ', ' ', ' '}; // the name says nothing
        const LayoutResult r = layout_of(b, b.total_sectors);
        ASSERT_EQ(r.layout.has_value(), c.type.has_value()) << c.clusters << ": " << r.error;
        if (c.type) {
            EXPECT_EQ(r.layout->type, *c.type) << c.clusters;
            EXPECT_EQ(r.layout->cluster_count, c.clusters);
        } else {
            EXPECT_NE(r.error.find("FAT32"), std::string::npos) << r.error;
        }
    }
}

TEST(FatBpb, DamagedBootSectorsAreRefusedWithTheReason)
{
    struct Case {
        const char* what;
        std::function<void(Sector&)> damage;
        std::string expected;
    };
    auto put16 = [](Sector& s, std::size_t at, int v) {
        s[at] = static_cast<std::uint8_t>(v);
        s[at + 1] = static_cast<std::uint8_t>(v >> 8);
    };
    const std::vector<Case> cases = {
        {"no jump", [](Sector& s) { s[0] = 0; }, "no jump instruction"},
        {"256-byte sectors", [&](Sector& s) { put16(s, 0x0B, 256); }, "bytes per sector 256"},
        {"3 sectors a cluster", [](Sector& s) { s[0x0D] = 3; }, "sectors per cluster 3 is not a power of two"},
        {"0 sectors a cluster", [](Sector& s) { s[0x0D] = 0; }, "sectors per cluster 0"},
        {"no reserved sector", [&](Sector& s) { put16(s, 0x0E, 0); }, "no reserved sector"},
        {"no FAT", [](Sector& s) { s[0x10] = 0; }, "number of FATs 0"},
        {"three FATs", [](Sector& s) { s[0x10] = 3; }, "number of FATs 3"},
        {"no root entries", [&](Sector& s) { put16(s, 0x11, 0); }, "root directory of 0 entries"},
        {"bad media byte", [](Sector& s) { s[0x15] = 0x12; }, "media descriptor 12h"},
        {"FAT of 0 sectors", [&](Sector& s) { put16(s, 0x16, 0); }, "FAT of 0 sectors"},
        {"FAT too small", [&](Sector& s) { put16(s, 0x16, 8); }, "FAT of 8 sectors is too small for 2849 clusters"},
        {"no sectors", [&](Sector& s) { put16(s, 0x13, 0); }, "volume of 0 sectors"},
        {"larger than the disk", [&](Sector& s) { put16(s, 0x13, 2881); }, "volume of 2881 sectors on a disk of 2880"},
        {"no data area", [&](Sector& s) { put16(s, 0x13, 33); }, "take 33 of the volume's 33 sectors"},
        {"FATs fill the volume", [&](Sector& s) { put16(s, 0x16, 0xFFFF); }, "take"},
    };
    for (const Case& c : cases) {
        Sector s = boot_sector(BiosParameterBlock{});
        c.damage(s);
        const LayoutResult r = decode_layout(s, 2880);
        EXPECT_FALSE(r.layout) << c.what;
        EXPECT_NE(r.error.find(c.expected), std::string::npos) << c.what << ": " << r.error;
        EXPECT_EQ(r.error.rfind("boot sector: ", 0), 0u) << r.error;
    }
}

TEST(FatBpb, GarbageNeverDecodes)
{
    std::uint32_t seed = 12345;
    for (int round = 0; round < 1000; ++round) {
        Sector s;
        for (auto& b : s) {
            seed = seed * 1103515245 + 12345;
            b = static_cast<std::uint8_t>(seed >> 16);
        }
        EXPECT_FALSE(decode_layout(s, 2880).layout) << "round " << round;
    }
}

} // namespace
} // namespace machine
