#include "machine/disk/floppy_drive.h"

#include <gtest/gtest.h>

namespace machine {
namespace {

using namespace diskette_status;

Profile drive_a(FloppyType type, std::vector<Fault> faults = {})
{
    Profile p;
    p.floppy[0].type = type;
    p.faults = std::move(faults);
    return p;
}

std::unique_ptr<DiskImage> medium(FloppyType type, std::uint8_t fill = 0xF6)
{
    return DiskImage::blank(*DiskImage::floppy_geometry(type), fill);
}

TEST(FloppyDrive, ReadsAMediumOnlyAtTheDensityAndSpeedItWasWrittenWith)
{
    using T = FloppyType;
    using R = DataRate;
    const struct {
        T drive, medium;
        R rate;
        bool mode_144;
        bool reads;
    } cases[] = {
        // The three-mode drive: high density at 300 rpm in its 1.44 MB mode, at 360 rpm in its 1.2 MB mode.
        {T::M1_44, T::M1_44, R::K500, true, true},
        {T::M1_44, T::M1_44, R::K500, false, false},
        {T::M1_44, T::M1_2, R::K500, false, true},
        {T::M1_44, T::M1_2, R::K500, true, false},
        {T::M1_44, T::K720, R::K250, true, true},
        {T::M1_44, T::K720, R::K250, false, true}, // low density always turns at 300 rpm
        {T::M1_44, T::K720, R::K300, false, false},
        {T::M1_44, T::K720, R::K500, true, false},
        {T::M1_44, T::M1_44, R::K250, true, false},
        // The 1.2 MB drive turns at 360 rpm: double density takes 300 kbit/s there.
        {T::M1_2, T::M1_2, R::K500, true, true},
        {T::M1_2, T::K360, R::K300, true, true},
        {T::M1_2, T::K360, R::K250, true, false},
        {T::M1_2, T::M1_44, R::K500, true, false},
        // Double-density drives have no high-density head.
        {T::K720, T::K720, R::K250, true, true},
        {T::K720, T::M1_44, R::K500, true, false},
        {T::K360, T::K360, R::K250, true, true},
        {T::K360, T::M1_2, R::K500, true, false},
        {T::M1_44, T::M1_44, R::M1, true, false},
    };
    for (const auto& c : cases) {
        FloppyDrive d(0, drive_a(c.drive));
        d.insert(medium(c.medium));
        d.set_mode_144(c.mode_144);
        EXPECT_EQ(d.decodes(c.rate), c.reads)
            << "drive " << int(c.drive) << " medium " << int(c.medium) << " rate " << int(c.rate) << " mode "
            << c.mode_144;
    }
    FloppyDrive empty(0, drive_a(FloppyType::M1_44));
    empty.eject();
    EXPECT_FALSE(empty.decodes(DataRate::K500));
}

TEST(FloppyDrive, TheProfileGivesTypeMediumAndWriteProtect)
{
    Profile p;
    p.floppy[0] = {.type = FloppyType::K720, .image = "", .write_protected = true, .change_line = true};
    p.floppy[1] = {.type = FloppyType::None};
    FloppyDrive a(0, p), b(1, p);
    ASSERT_TRUE(a.has_medium());
    EXPECT_EQ(a.medium()->floppy_type(), FloppyType::K720) << "the default medium fits the drive";
    EXPECT_TRUE(a.write_protected());
    EXPECT_EQ(a.write_sector(0, 0, 1, std::vector<std::uint8_t>(512)), kWriteProtected);
    EXPECT_FALSE(b.installed());
    EXPECT_FALSE(b.has_medium());
    EXPECT_FALSE(b.change_line());
}

TEST(FloppyDrive, ChangeLineRisesWithTheDoorAndFallsWithAStepPulseOnAMedium)
{
    FloppyDrive d(0, drive_a(FloppyType::M1_44));
    d.reset();
    EXPECT_TRUE(d.change_line()) << "raised at power-on";
    d.seek(0, false);
    EXPECT_TRUE(d.change_line()) << "no step, no pulse";
    d.seek(1, false);
    EXPECT_FALSE(d.change_line());

    auto old = d.eject();
    EXPECT_TRUE(d.change_line());
    d.seek(5, false);
    EXPECT_TRUE(d.change_line()) << "with the door open nothing clears it";
    d.insert(std::move(old));
    EXPECT_TRUE(d.change_line());
    EXPECT_EQ(d.recalibrate(), 5u);
    EXPECT_FALSE(d.change_line());

    Profile p = drive_a(FloppyType::M1_44);
    p.floppy[0].change_line = false;
    FloppyDrive plain(0, p);
    plain.reset();
    plain.eject();
    EXPECT_FALSE(plain.change_line()) << "a drive without the line never raises it";
    EXPECT_FALSE(plain.has_change_line());
}

TEST(FloppyDrive, TheHeadStopsAtTheLastTrack)
{
    FloppyDrive d(0, drive_a(FloppyType::K360));
    EXPECT_EQ(d.seek(39, false).steps, 39u);
    const FloppyDrive::Seek beyond = d.seek(45, false);
    EXPECT_FALSE(beyond.settled);
    EXPECT_EQ(d.head_track(), 39u);

    FloppyDrive hd(0, drive_a(FloppyType::M1_2));
    EXPECT_EQ(hd.seek(20, true).steps, 40u) << "double-stepping a 40-track medium";
    EXPECT_EQ(hd.head_track(), 40u);
}

TEST(FloppyDrive, AMissingSectorIsNotFound)
{
    FloppyDrive d(0, drive_a(FloppyType::M1_44));
    d.insert(medium(FloppyType::K360));
    std::vector<std::uint8_t> out(512);
    EXPECT_EQ(d.read_sector(39, 1, 9, out), kOk);
    EXPECT_EQ(d.read_sector(41, 0, 1, out), kSectorNotFound) << "a 40-track medium";
    EXPECT_EQ(d.read_sector(0, 0, 10, out), kSectorNotFound);
    EXPECT_EQ(d.read_sector(0, 2, 1, out), kSectorNotFound);
    EXPECT_EQ(d.read_sector(0, 0, 0, out), kSectorNotFound);
}

TEST(FloppyDrive, FaultRulesFailTheirTimesThenHeal)
{
    const std::vector<Fault> faults{
        FloppyBadSectorFault{.drive = 0, .cylinder = 2, .head = 1, .sector = 5, .status = kCrcError, .times = 2},
        FloppyBadSectorFault{.drive = 0, .cylinder = 3, .head = 0, .sector = 1, .status = kSectorNotFound, .times = 0},
        FloppyBadSectorFault{.drive = 1, .cylinder = 0, .head = 0, .sector = 1, .status = kCrcError, .times = 0},
        FloppySeekErrorFault{.drive = 0, .cylinder = 10, .times = 1},
        FloppyWriteFault{.drive = 0, .times = 1},
    };
    FloppyDrive d(0, drive_a(FloppyType::M1_44, faults));
    std::vector<std::uint8_t> out(512);

    EXPECT_EQ(d.read_sector(2, 1, 5, out), kCrcError);
    EXPECT_EQ(d.verify_sector(2, 1, 5), kCrcError) << "every access counts";
    EXPECT_EQ(d.read_sector(2, 1, 5, out), kOk);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(d.read_sector(3, 0, 1, out), kSectorNotFound) << "times = 0: for good";
    EXPECT_EQ(d.read_sector(0, 0, 1, out), kOk) << "drive B's rule";

    EXPECT_FALSE(d.seek(10, false).settled);
    EXPECT_TRUE(d.seek(10, false).settled);

    const std::vector<std::uint8_t> data(512, 0x33);
    EXPECT_EQ(d.write_sector(4, 0, 1, data), kOk);
    EXPECT_EQ(d.medium()->sector(4, 0, 1), std::vector<std::uint8_t>(512, 0xF6)) << "the write current failed";
    EXPECT_EQ(d.write_sector(4, 0, 1, data), kOk);
    EXPECT_EQ(d.medium()->sector(4, 0, 1), data);

    d.insert(medium(FloppyType::M1_44));
    EXPECT_EQ(d.read_sector(3, 0, 1, out), kSectorNotFound) << "the rules stay with the drive position";
}

} // namespace
} // namespace machine
