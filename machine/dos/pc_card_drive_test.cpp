#include "machine/dos/pc_card_drive.h"

#include <gtest/gtest.h>

#include <optional>

#include "machine/devices/pcmcia.h"
#include "machine/dos/dos_testing.h"
#include "machine/dos/fat_format.h"
#include "machine/dos/fat_partition.h"
#include "machine/dos/fat_testing.h"
#include "machine/dos/hard_disk_drives.h"
#include "testkit/session.h"

namespace machine::dos {
namespace {

using namespace machine::dos::testing;
using Card = Profile::PcCard::Card;

// The hard disk card in the second controller's socket A of a plain machine.
Profile with_disk_card()
{
    Profile p;
    p.pc_card.controllers[1] = {.present = true, .sockets = {Card::HardDisk, Card::None}};
    return p;
}

// What a program finds opening D:\PCMCIAHD.DAT: its bytes, or the MS-DOS error.
struct Found {
    std::optional<std::uint16_t> error;
    std::string bytes;
};

Found open_test_file(const Profile& p, const std::function<void(Machine&)>& before = {})
{
    Found found;
    const ProgramRegistry programs = registry({program("P", [&](Machine& m, Registers& entry) {
        if (before) before(m);
        const Registers opened = open_file(m, entry.ds, "D:\\PCMCIAHD.DAT", 0x3D, 0x42);
        if (opened.cf()) {
            found.error = opened.ax;
            return;
        }
        found.bytes = read_handle(m, entry.ds, opened.ax, 0x4000);
        close_handle(m, opened.ax);
    })});
    testkit::Session s(p, programs, "P");
    s.run_until_idle();
    EXPECT_TRUE(s.ended()) << s.fault();
    return found;
}

TEST(PcCardDrive, TheCardsDiskIsDriveDWithTheTestFile)
{
    const Found f = open_test_file(with_disk_card());
    ASSERT_FALSE(f.error) << *f.error;
    EXPECT_EQ(f.bytes, std::string(kPcCardTestFileBytes, '\0'));
}

TEST(PcCardDrive, WhatTheCardAndItsDiskHoldDecidesTheDrive)
{
    constexpr std::uint16_t kFileNotFound = 0x02, kPathNotFound = 0x03;
    const struct {
        const char* what;
        std::function<void(Profile&)> change;
        std::function<void(Machine&)> before;
        std::uint16_t error;
    } cases[] = {
        {"no test file on the disk", [](Profile& p) { p.pc_card.test_file = false; }, {}, kFileNotFound},
        {"no hard disk card", [](Profile& p) { p.pc_card.controllers[1].sockets[0] = Card::None; }, {}, kPathNotFound},
        {"a card that does not power up",
         [](Profile& p) { p.faults.push_back(PcCardNoPowerFault{.controller = 1, .socket = 0}); }, {}, kPathNotFound},
        // DOS's own critical-error handler answers "fail" for the program.
        {"the card pulled out", {}, [](Machine& m) { m.pc_card().remove_card(1, 0); }, 0x1F},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Profile p = with_disk_card();
        if (c.change) c.change(p);
        const Found f = open_test_file(p, c.before);
        ASSERT_TRUE(f.error);
        EXPECT_EQ(*f.error, c.error);
    }
}

// With a second hard disk holding D, the card is E.
TEST(PcCardDrive, ASecondHardDiskKeepsDAndTheCardIsE)
{
    fat_testing::TempFile c_image("-c.img"), d_image("-d.img");
    for (fat_testing::TempFile* image : {&c_image, &d_image}) {
        constexpr std::uint32_t kSectors = 615 * 4 * 17;
        MemoryBlockDevice disk(kSectors);
        const PartitionEntry entry{.type = dos_partition_type(FatType::fat16, kSectors - 17), .first_lba = 17,
                                   .sectors = kSectors - 17, .active = true};
        ASSERT_EQ(write_partition_table(disk, entry, 4, 17), "");
        BlockWindow partition(disk, entry.first_lba, entry.sectors);
        ASSERT_EQ(format(partition, FormatSpec::hard_disk(entry.sectors, 4, 17, entry.first_lba)), "");
        image->write(disk.bytes());
    }
    Profile p = with_disk_card();
    p.hard_disk[0].image = c_image.path();
    p.hard_disk[1] = {.present = true, .image = d_image.path()};
    std::optional<std::uint16_t> on_d, on_e;
    const ProgramRegistry programs = registry({program("P", [&](Machine& m, Registers& entry) {
        const Registers d = open_file(m, entry.ds, "D:\\PCMCIAHD.DAT", 0x3D);
        on_d = d.cf() ? d.ax : 0;
        const Registers e = open_file(m, entry.ds, "E:\\PCMCIAHD.DAT", 0x3D);
        on_e = e.cf() ? e.ax : 0;
    })});
    DosBootSetup drives;
    testkit::Session s(p, programs, "P", "", {.attach_drives = [&](Dos& d) { drives.attach_drives(d); }});
    drives = hard_disk_drives(s.machine().ata());
    s.run_until_idle();
    ASSERT_TRUE(s.ended()) << s.fault();
    EXPECT_EQ(on_d, 0x02) << "drive D is the second hard disk";
    EXPECT_EQ(on_e, 0x00);
}

} // namespace
} // namespace machine::dos
