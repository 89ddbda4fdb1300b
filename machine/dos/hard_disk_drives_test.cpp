#include "machine/dos/hard_disk_drives.h"

#include <gtest/gtest.h>

#include "machine/dos/dos.h"
#include "machine/dos/dos_testing.h"
#include "machine/dos/fat_format.h"
#include "machine/dos/fat_partition.h"
#include "machine/dos/fat_testing.h"
#include "testkit/session.h"

namespace machine::dos {
namespace {

using namespace machine::dos::testing;
using fat_testing::TempFile;
using fat_testing::bytes_of;

// A hard disk image of the default geometry (615 x 4 x 17) with one FAT16 DOS partition from track 1 on.
std::vector<std::uint8_t> partitioned_disk()
{
    constexpr std::uint32_t kSectors = 615 * 4 * 17;
    MemoryBlockDevice disk(kSectors);
    const PartitionEntry entry{.type = dos_partition_type(FatType::fat16, kSectors - 17), .first_lba = 17,
                               .sectors = kSectors - 17, .active = true};
    EXPECT_EQ(write_partition_table(disk, entry, 4, 17), "");
    BlockWindow partition(disk, entry.first_lba, entry.sectors);
    EXPECT_EQ(format(partition, FormatSpec::hard_disk(entry.sectors, 4, 17, entry.first_lba)), "");
    return disk.bytes();
}

TEST(HardDiskDrives, TheDiskWithADosPartitionIsDriveC)
{
    TempFile image(".img");
    image.write(partitioned_disk());
    Profile p;
    p.hard_disk[0].image = image.path();
    std::string read_back;
    const ProgramRegistry programs = registry({program("C", [&](Machine& m, Registers& entry) {
        const std::uint16_t psp = entry.ds;
        const Registers made = open_file(m, psp, "C:\\LOG.TXT", 0x3C);
        write_handle(m, psp, made.ax, bytes_of("kept on drive C"));
        close_handle(m, made.ax);
        const Registers opened = open_file(m, psp, "C:\\LOG.TXT", 0x3D);
        read_back = read_handle(m, psp, opened.ax);
    })});
    DosBootSetup drives;
    testkit::Session s(p, programs, "C", "", {.attach_drives = [&](Dos& d) { drives.attach_drives(d); }});
    drives = hard_disk_drives(s.machine().ata());
    s.run_until_idle();
    ASSERT_TRUE(s.ended()) << s.fault();
    EXPECT_EQ(read_back, "kept on drive C");

    // The file is on the image itself, where any FAT reader finds it.
    const std::vector<std::uint8_t> bytes = image.read();
    fat_testing::Disk check(std::vector<std::uint8_t>(bytes.begin() + 17 * 512, bytes.end()));
    EXPECT_EQ(check.read_file("\\LOG.TXT"), bytes_of("kept on drive C"));
}

TEST(HardDiskDrives, ABlankDiskGetsNoDriveLetter)
{
    std::optional<std::uint16_t> error;
    const ProgramRegistry programs = registry({program("C", [&](Machine& m, Registers& entry) {
        const Registers made = open_file(m, entry.ds, "C:\\LOG.TXT", 0x3C);
        if (made.cf()) error = made.ax;
    })});
    DosBootSetup drives;
    testkit::Session s(Profile{}, programs, "C", "", {.attach_drives = [&](Dos& d) { drives.attach_drives(d); }});
    drives = hard_disk_drives(s.machine().ata());
    s.run_until_idle();
    ASSERT_TRUE(s.ended()) << s.fault();
    ASSERT_TRUE(error.has_value()) << "a blank disk has no file system to create a file in";
}

} // namespace
} // namespace machine::dos
