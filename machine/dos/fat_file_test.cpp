#include "machine/dos/fat_file.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "machine/dos/fat_testing.h"

namespace machine {
namespace {

using fat_testing::bytes_of;
using fat_testing::Disk;
using fat_testing::pattern;

std::uint32_t clusters_for(std::uint32_t size, std::uint32_t cluster_bytes)
{
    return (size + cluster_bytes - 1) / cluster_bytes;
}

TEST(FatFile, ReadsBackWhatWasWrittenInPiecesOfAnySize)
{
    for (const FloppyMedia media : {FloppyMedia::K720, FloppyMedia::M1_44}) { // 1024- and 512-byte clusters
        Disk disk(FormatSpec::floppy(media));
        const std::uint32_t cluster_bytes = disk.volume->layout().cluster_bytes();
        const std::uint32_t free_before = disk.volume->free_space().free_clusters;
        std::uint32_t used = 0;
        for (const std::uint32_t size : {0u, 1u, 511u, 512u, 513u, 1024u, 1025u, 5000u, 70001u}) {
            const std::string name = "F" + std::to_string(size) + ".BIN";
            const auto data = pattern(size, size);
            {
                auto file = disk.volume->create(name);
                ASSERT_TRUE(file);
                for (std::size_t at = 0; at < data.size(); at += 777) {
                    const auto piece = std::span(data).subspan(at, std::min<std::size_t>(777, data.size() - at));
                    ASSERT_EQ(*file->write(piece), piece.size());
                }
                EXPECT_EQ(file->size(), size);
            }
            auto file = disk.volume->open(name, FileAccess::read);
            ASSERT_TRUE(file);
            std::vector<std::uint8_t> back;
            std::vector<std::uint8_t> piece(300);
            while (true) {
                const auto got = file->read(piece);
                ASSERT_TRUE(got);
                if (*got == 0) break;
                back.insert(back.end(), piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(*got));
            }
            EXPECT_EQ(back, data) << name << " on " << cluster_bytes << "-byte clusters";
            used += clusters_for(size, cluster_bytes);
        }
        EXPECT_EQ(disk.volume->free_space().free_clusters, free_before - used);
        EXPECT_TRUE(disk.fat_copies_equal());
    }
}

TEST(FatFile, SeekOverwriteAndWritePastTheEnd)
{
    Disk disk;
    auto data = pattern(3000, 7);
    disk.write_file("A.BIN", data);
    auto file = disk.volume->open("A.BIN", FileAccess::read_write);
    ASSERT_TRUE(file);

    EXPECT_EQ(*file->seek(1000, SeekOrigin::start), 1000u);
    EXPECT_EQ(*file->write(bytes_of("XXXXXXXXXX")), 10u);
    std::fill_n(data.begin() + 1000, 10, 'X');
    EXPECT_EQ(*file->seek(0, SeekOrigin::current), 1010u);
    EXPECT_EQ(*file->seek(-5, SeekOrigin::end), 2995u);
    std::vector<std::uint8_t> tail(5);
    EXPECT_EQ(*file->read(tail), 5u);
    EXPECT_TRUE(std::equal(tail.begin(), tail.end(), data.end() - 5));

    // A write 600 bytes past the end leaves zeros in between.
    EXPECT_EQ(*file->seek(600, SeekOrigin::end), 3600u);
    EXPECT_EQ(*file->write(bytes_of("END!")), 4u);
    EXPECT_EQ(file->size(), 3604u);
    data.resize(3600, 0);
    for (char c : std::string("END!")) data.push_back(static_cast<std::uint8_t>(c));
    file->close();
    EXPECT_EQ(disk.read_file("A.BIN"), data);

    // Positions wrap as DOS's do; there is nothing to read out there.
    auto again = disk.volume->open("A.BIN", FileAccess::read);
    EXPECT_EQ(*again->seek(-1, SeekOrigin::start), 0xFFFFFFFFu);
    std::vector<std::uint8_t> one(1);
    EXPECT_EQ(*again->read(one), 0u);
}

TEST(FatFile, TruncateFreesClustersAndExtendsWithZeros)
{
    Disk disk;
    const std::uint32_t free_empty = disk.volume->free_space().free_clusters;
    const auto data = pattern(5000, 3); // 10 clusters
    disk.write_file("T.BIN", data);
    auto file = disk.volume->open("T.BIN", FileAccess::read_write);
    ASSERT_TRUE(file);

    file->seek(700, SeekOrigin::start);
    ASSERT_EQ(file->truncate(), FatError::none);
    EXPECT_EQ(file->size(), 700u);
    EXPECT_EQ(disk.volume->free_space().free_clusters, free_empty - 2);

    // Growing again must not bring back the old bytes past 700, in its second cluster or beyond.
    file->seek(3000, SeekOrigin::start);
    ASSERT_EQ(file->truncate(), FatError::none);
    EXPECT_EQ(file->size(), 3000u);
    std::vector<std::uint8_t> expected(data.begin(), data.begin() + 700);
    expected.resize(3000, 0);
    EXPECT_EQ(disk.read_file("T.BIN"), expected);

    file->seek(0, SeekOrigin::start);
    ASSERT_EQ(file->truncate(), FatError::none);
    EXPECT_EQ(disk.volume->free_space().free_clusters, free_empty);
    file->close();
    disk.remount();
    EXPECT_EQ(disk.read_file("T.BIN").size(), 0u);
    EXPECT_TRUE(disk.fat_copies_equal());
}

TEST(FatFile, AccessModesAndClosedFiles)
{
    Disk disk;
    disk.write_file("RO.TXT", bytes_of("locked"));
    disk.write_file("RW.TXT", bytes_of("open"));
    ASSERT_EQ(disk.volume->set_attributes("RO.TXT", fat_attribute::read_only), FatError::none);
    ASSERT_EQ(disk.volume->make_directory("DIR"), FatError::none);

    EXPECT_EQ(disk.volume->open("RO.TXT", FileAccess::write).error, FatError::access_denied);
    EXPECT_EQ(disk.volume->open("RO.TXT", FileAccess::read_write).error, FatError::access_denied);
    EXPECT_TRUE(disk.volume->open("RO.TXT", FileAccess::read));
    EXPECT_EQ(disk.volume->open("DIR", FileAccess::read).error, FatError::access_denied);
    EXPECT_EQ(disk.volume->open("\\", FileAccess::read).error, FatError::access_denied);
    EXPECT_EQ(disk.volume->open("NONE.TXT", FileAccess::read).error, FatError::file_not_found);
    EXPECT_EQ(disk.volume->open("NODIR\\RW.TXT", FileAccess::read).error, FatError::path_not_found);
    EXPECT_EQ(disk.volume->open("RW.TXT\\X", FileAccess::read).error, FatError::path_not_found);

    std::vector<std::uint8_t> buffer(4);
    auto reader = disk.volume->open("RW.TXT", FileAccess::read);
    EXPECT_EQ(reader->write(buffer).error, FatError::access_denied);
    EXPECT_EQ(reader->truncate(), FatError::access_denied);
    auto writer = disk.volume->open("RW.TXT", FileAccess::write);
    EXPECT_EQ(writer->read(buffer).error, FatError::access_denied);

    EXPECT_EQ(writer->close(), FatError::none);
    FatFile never_opened;
    for (FatFile* f : {&*writer, &never_opened}) {
        EXPECT_EQ(f->read(buffer).error, FatError::not_open);
        EXPECT_EQ(f->write(buffer).error, FatError::not_open);
        EXPECT_EQ(f->seek(0, SeekOrigin::start).error, FatError::not_open);
        EXPECT_EQ(f->truncate(), FatError::not_open);
        EXPECT_EQ(f->close(), FatError::not_open);
    }

    FatFile moved = std::move(*reader);
    EXPECT_FALSE(reader->is_open());
    EXPECT_EQ(*moved.read(buffer), 4u);
}

TEST(FatFile, CreateEmptiesOrRefuses)
{
    Disk disk;
    const std::uint32_t free_empty = disk.volume->free_space().free_clusters;
    disk.write_file("OLD.TXT", pattern(4000, 1));
    ASSERT_EQ(disk.volume->make_directory("DIR"), FatError::none);
    disk.write_file("RO.TXT", bytes_of("x"));
    disk.volume->set_attributes("RO.TXT", fat_attribute::read_only | fat_attribute::archive);

    auto again = disk.volume->create("old.txt", fat_attribute::hidden);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->size(), 0u);
    EXPECT_EQ(again->attributes(), fat_attribute::hidden | fat_attribute::archive);
    EXPECT_EQ(disk.volume->free_space().free_clusters, free_empty - 1 - 1) << "DIR and RO.TXT keep theirs";

    EXPECT_EQ(disk.volume->create("OLD.TXT", 0, CreateMode::new_only).error, FatError::exists);
    EXPECT_TRUE(disk.volume->create("NEW.TXT", 0, CreateMode::new_only));
    EXPECT_EQ(disk.volume->create("DIR").error, FatError::access_denied);
    EXPECT_EQ(disk.volume->create("RO.TXT").error, FatError::access_denied);
    EXPECT_EQ(disk.volume->create("X.TXT", fat_attribute::directory).error, FatError::access_denied);
    EXPECT_EQ(disk.volume->create("X.TXT", fat_attribute::volume_label).error, FatError::access_denied);
    EXPECT_EQ(disk.volume->create("BAD|.TXT").error, FatError::invalid_name);
    EXPECT_EQ(disk.volume->create("*.TXT").error, FatError::invalid_name);
}

TEST(FatFile, StampsComeFromTheClock)
{
    Disk disk;
    const DosStamp made = DosStamp::of(1994, 6, 15, 10, 30, 0);
    const DosStamp written = DosStamp::of(1995, 1, 2, 3, 4, 6);
    const DosStamp chosen = DosStamp::of(2001, 12, 31, 23, 59, 58);
    auto stamp_of = [&](std::string_view path) {
        FindState state;
        return disk.volume->find_first(path, fat_attribute::directory, state)->stamp;
    };

    disk.now = made;
    auto file = disk.volume->create("S.TXT");
    EXPECT_EQ(stamp_of("S.TXT"), made);
    disk.now = written;
    file->write(bytes_of("data"));
    EXPECT_EQ(stamp_of("S.TXT"), written);
    EXPECT_EQ(file->set_stamp(chosen), FatError::none);
    file->close();
    EXPECT_EQ(stamp_of("S.TXT"), chosen);

    disk.now = made;
    disk.volume->make_directory("D");
    EXPECT_EQ(stamp_of("D"), made);
    EXPECT_EQ(stamp_of("D\\."), made);
    EXPECT_EQ(written, (DosStamp{.date = (15 << 9) | (1 << 5) | 2, .time = (3 << 11) | (4 << 5) | 3}));
}

TEST(FatFile, AFullDiskTakesWhatFitsAndNoMore)
{
    Disk disk;
    const FreeSpace empty = disk.volume->free_space();
    EXPECT_EQ(empty.total_clusters, 2847u);
    EXPECT_EQ(empty.free_clusters, 2847u);
    EXPECT_EQ(empty.sectors_per_cluster, 1u);

    auto file = disk.volume->create("FILL.BIN");
    const auto chunk = pattern(4096, 9);
    std::uint64_t total = 0;
    while (true) {
        const auto written = file->write(chunk);
        ASSERT_TRUE(written);
        total += *written;
        if (*written < chunk.size()) break;
    }
    EXPECT_EQ(total, 2847u * 512);
    EXPECT_EQ(disk.volume->free_space().free_clusters, 0u);
    EXPECT_EQ(*file->write(chunk), 0u);
    EXPECT_EQ(file->size(), 2847u * 512);

    auto other = disk.volume->create("EMPTY.TXT");
    ASSERT_TRUE(other) << "a root entry needs no cluster";
    EXPECT_EQ(*other->write(chunk), 0u);
    other->seek(10, SeekOrigin::start);
    EXPECT_EQ(other->truncate(), FatError::disk_full);
    EXPECT_EQ(other->size(), 0u);
    EXPECT_EQ(disk.volume->make_directory("NOROOM"), FatError::disk_full);
    EXPECT_EQ(disk.find_all("NOROOM", fat_attribute::directory).size(), 0u);

    file->close();
    EXPECT_EQ(disk.volume->remove("FILL.BIN"), FatError::none);
    EXPECT_EQ(disk.volume->free_space().free_clusters, 2847u);
    EXPECT_TRUE(disk.fat_copies_equal());
}

TEST(FatFile, AWriteProtectedDiskChangesNothing)
{
    Disk disk;
    disk.write_file("A.TXT", bytes_of("before"));
    auto file = disk.volume->open("A.TXT", FileAccess::read_write);
    const auto image = disk.device.bytes();
    const std::uint32_t free_before = disk.volume->free_space().free_clusters;
    disk.device.write_protected = true;

    EXPECT_EQ(file->write(pattern(3000, 1)).error, FatError::write_protected);
    EXPECT_EQ(file->size(), 6u);
    EXPECT_EQ(disk.volume->create("B.TXT").error, FatError::write_protected);
    EXPECT_EQ(disk.volume->remove("A.TXT"), FatError::write_protected);
    EXPECT_EQ(disk.volume->make_directory("D"), FatError::write_protected);
    EXPECT_EQ(disk.volume->rename("A.TXT", "C.TXT"), FatError::write_protected);
    EXPECT_EQ(disk.device.bytes(), image);
    EXPECT_EQ(disk.volume->free_space().free_clusters, free_before);

    // The volume goes on as if the failed calls had never been made.
    disk.device.write_protected = false;
    EXPECT_EQ(*file->write(bytes_of("after!")), 6u);
    file->close();
    disk.remount();
    EXPECT_EQ(disk.read_file("A.TXT"), bytes_of("after!"));
    EXPECT_EQ(disk.volume->free_space().free_clusters, free_before);
}

} // namespace
} // namespace machine
