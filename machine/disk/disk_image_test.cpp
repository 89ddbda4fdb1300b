#include "machine/disk/disk_image.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "machine/core/signals.h"

namespace machine {
namespace {

class DiskImageFile : public testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        dir_ = std::filesystem::temp_directory_path() /
               ("disk_image_" + std::string(info->test_suite_name()) + "_" + info->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override
    {
        std::filesystem::permissions(dir_, std::filesystem::perms::all, std::filesystem::perm_options::add);
        std::filesystem::remove_all(dir_);
    }

    std::filesystem::path make_file(const std::string& name, std::size_t size)
    {
        const auto path = dir_ / name;
        std::vector<char> bytes(size);
        for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 7 + i / 512);
        std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(size));
        return path;
    }
    static std::vector<char> bytes_of(const std::filesystem::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static std::string error_of(const std::filesystem::path& path)
    {
        try {
            DiskImage::open_floppy(path);
        } catch (const DiskImageError& e) {
            return e.what();
        }
        return "opened";
    }

    std::filesystem::path dir_;
};

TEST(DiskImage, FloppyTypeFollowsFromTheSize)
{
    const struct {
        std::uint64_t bytes;
        std::optional<FloppyType> type;
    } cases[] = {
        {368640, FloppyType::K360}, {737280, FloppyType::K720},  {1228800, FloppyType::M1_2},
        {1474560, FloppyType::M1_44}, {1474560 + 512, std::nullopt}, {0, std::nullopt}, {327680, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(DiskImage::floppy_type_of_size(c.bytes), c.type) << c.bytes;
    EXPECT_EQ(DiskImage::floppy_geometry(FloppyType::M1_2), (DiskGeometry{80, 2, 15}));
    EXPECT_EQ(DiskImage::floppy_geometry(FloppyType::None), std::nullopt);
}

TEST(DiskImage, SectorsLieTrackAfterTrackHeadByHead)
{
    auto image = DiskImage::blank({80, 2, 18});
    EXPECT_EQ(image->lba(0, 0, 1), 0u);
    EXPECT_EQ(image->lba(0, 1, 1), 18u);
    EXPECT_EQ(image->lba(1, 0, 1), 36u);
    EXPECT_EQ(image->lba(79, 1, 18), 2879u);
    EXPECT_FALSE(image->contains(0, 0, 0));
    EXPECT_FALSE(image->contains(0, 0, 19));
    EXPECT_FALSE(image->contains(0, 2, 1));
    EXPECT_FALSE(image->contains(80, 0, 1));
    EXPECT_EQ(image->sector(5, 1, 3), std::vector<std::uint8_t>(512, 0xF6)) << "a blank medium looks formatted";
}

// The largest hard disk a profile may ask for is 2 GB: blank, it holds only what was written on it, so a machine
// with two of them builds under any memory limit.
TEST(DiskImage, ABlankDiskOfTheLargestGeometryHoldsWhatIsWrittenAcrossItsChunks)
{
    auto image = DiskImage::blank({4096, 16, 63}, 0x00);
    const std::uint64_t last = image->geometry().sector_count() - 1;
    std::vector<std::uint8_t> data(3 * 512);
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i * 7 + 1);
    image->write(63, data); // across the boundary of two chunks
    image->write(last, std::span(data).first(512));
    image->write(200000, std::vector<std::uint8_t>(512, 0x00)); // the fill: nothing to hold
    std::vector<std::uint8_t> back(4 * 512);
    image->read(62, back);
    EXPECT_EQ(std::vector<std::uint8_t>(back.begin(), back.begin() + 512), std::vector<std::uint8_t>(512, 0x00));
    EXPECT_EQ(std::vector<std::uint8_t>(back.begin() + 512, back.end()), data);
    EXPECT_EQ(image->sector(4095, 15, 63), std::vector<std::uint8_t>(data.begin(), data.begin() + 512));
    EXPECT_EQ(image->sector(1000, 3, 9), std::vector<std::uint8_t>(512, 0x00));
}

TEST_F(DiskImageFile, AWriteReachesTheFileAtOnceAndAReadChangesNothing)
{
    const auto path = make_file("a.img", 1474560);
    const std::vector<char> before = bytes_of(path);
    auto image = DiskImage::open_floppy(path);
    ASSERT_EQ(image->floppy_type(), FloppyType::M1_44);

    std::vector<std::uint8_t> sector(512);
    for (int i = 0; i < 40; ++i) image->read(static_cast<std::uint64_t>(i * 71), sector);
    EXPECT_EQ(bytes_of(path), before) << "reads leave the file alone";

    const std::vector<std::uint8_t> data(1024, 0x5A);
    const std::uint64_t lba = image->lba(5, 1, 3);
    image->write(lba, data); // the image stays open: what the file holds now is what a power cut would leave
    const std::vector<char> after = bytes_of(path);
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i) {
        const bool written = i >= lba * 512 && i < lba * 512 + 1024;
        ASSERT_EQ(after[i], written ? char(0x5A) : before[i]) << "byte " << i;
    }
    image->read(lba + 1, sector);
    EXPECT_EQ(sector[511], 0x5A);
}

TEST_F(DiskImageFile, AnUnusableImageGivesOneLineAndTheFileStaysAsItWas)
{
    const auto odd = make_file("odd.img", 1000);
    EXPECT_EQ(error_of(odd), "disk image '" + odd.string() +
                                 "' is 1000 bytes; a floppy image is 368640 (360 KB), 737280 (720 KB), "
                                 "1228800 (1.2 MB) or 1474560 (1.44 MB) bytes");
    EXPECT_EQ(bytes_of(odd).size(), 1000u);

    const auto missing = dir_ / "missing.img";
    EXPECT_EQ(error_of(missing), "cannot open disk image '" + missing.string() + "': No such file or directory");
    EXPECT_FALSE(std::filesystem::exists(missing)) << "opening never creates the file";

    std::filesystem::create_directory(dir_ / "dir.img");
    EXPECT_EQ(error_of(dir_ / "dir.img"), "cannot open disk image '" + (dir_ / "dir.img").string() +
                                              "': not a regular file");

    const auto disk = make_file("c.img", 512 * 17 * 4 * 10);
    try {
        DiskImage::open_hard_disk(disk, {615, 4, 17});
        FAIL() << "opened";
    } catch (const DiskImageError& e) {
        EXPECT_EQ(std::string(e.what()), "disk image '" + disk.string() +
                                             "' is 348160 bytes; 615 cylinders, 4 heads and 17 sectors per "
                                             "track need 21411840");
    }
    EXPECT_EQ(DiskImage::open_hard_disk(disk, {10, 4, 17})->geometry(), (DiskGeometry{10, 4, 17}));
}

TEST_F(DiskImageFile, AFileTheHostWillNotLetUsWriteIsAReadOnlyMedium)
{
    if (geteuid() == 0) GTEST_SKIP() << "root may write any file";
    const auto path = make_file("ro.img", 737280);
    std::filesystem::permissions(path, std::filesystem::perms::owner_read);
    auto image = DiskImage::open_floppy(path);
    EXPECT_TRUE(image->read_only());
    EXPECT_EQ(image->floppy_type(), FloppyType::K720);

    std::filesystem::permissions(path, std::filesystem::perms::none);
    EXPECT_EQ(error_of(path), "cannot open disk image '" + path.string() + "': Permission denied");
}

TEST_F(DiskImageFile, AFileThatShrinksUnderTheMachineStopsIt)
{
    const auto path = make_file("a.img", 737280);
    auto image = DiskImage::open_floppy(path);
    std::filesystem::resize_file(path, 512);
    std::vector<std::uint8_t> sector(512);
    EXPECT_THROW(image->read(100, sector), MachineFault);
}

} // namespace
} // namespace machine
