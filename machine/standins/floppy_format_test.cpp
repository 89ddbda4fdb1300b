/*
 * Checks the floppy format by reading back the bytes left on the diskette and mounting them as a
 * FAT volume. The successful runs cover several media in both drives and look at the layout, the
 * fill and the restored drive settings. Injected faults show the difference between a bad track
 * among the data, which costs clusters, and one in the system area, which costs the diskette. The
 * last table covers runs that must end with an error and, with one exception, leave drive B
 * unchanged.
 */
#include "machine/standins/floppy_format.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "machine/bios/disk_bios.h"
#include "machine/disk/disk_image.h"
#include "machine/disk/floppy_drive.h"
#include "machine/dos/fat.h"
#include "machine/dos/fat_testing.h"
#include "machine/standins/standin_testing.h"

namespace machine::standins {
namespace {

using namespace machine::standins::testing;

// A medium of `type` full of old data, so the format's work shows on every sector.
std::unique_ptr<DiskImage> used_medium(FloppyType type) { return DiskImage::blank(*DiskImage::floppy_geometry(type), 0x5A); }

TEST(FloppyFormat, MakesAnEmptyFat12VolumeOfTheMediumsSize)
{
    struct Case {
        const char* name;
        char drive;
        FloppyType medium;
        std::uint32_t sectors;
        std::uint16_t sectors_per_track;
    };
    const Case cases[] = {
        {"1.44 MB in B", 'B', FloppyType::M1_44, 2880, 18},
        {"720 KB in B", 'B', FloppyType::K720, 1440, 9},
        {"1.2 MB in B, the three-mode drive's other mode", 'B', FloppyType::M1_2, 2400, 15},
        {"the diagnostics floppy in A", 'A', FloppyType::M1_44, 2880, 18},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Started seen;
        auto s = start("LUSVAR", seen);
        const int unit = c.drive - 'A';
        // Drive A keeps the diskette the session starts with; a new one goes into B alone.
        if (unit == 1) s->machine().floppy(1).insert(used_medium(c.medium));
        s->run_until_idle();
        EXPECT_TRUE(s->screen().line(3).starts_with("Drive to format (A or B): "));
        enter(*s, std::string(1, c.drive));
        ASSERT_TRUE(s->ended()) << s->fault();
        EXPECT_FALSE(seen.exec_failed);
        EXPECT_EQ(seen.exit_code(), exit_code::kDone);
        EXPECT_TRUE(s->screen().contains("Format complete.")) << s->screen().text();
        // Each track overwrites the same progress row, so what remains on the screen at the end
        // belongs to the last track.
        EXPECT_TRUE(s->screen().contains("Formatting cylinder 79, head 1  (100%)")) << "the last progress line";
        // The 1.2 MB case needs another drive mode while it runs, so finding the 1.44 MB mode here
        // shows that the restore took place.
        EXPECT_TRUE(s->machine().floppy(unit).mode_144()) << "the drive mode is put back";
        // INT 1EH holds a pointer to data, the diskette parameter table, and the format replaces
        // it for its own time.
        EXPECT_EQ(s->machine().vector(0x1E), (CodeAddress{DiskBios::kParameterTableSegment, DiskBios::kParameterTableOffset}))
            << "and the parameter table";

        // Mounts what is on the diskette, not the image the format built in memory, so the writes
        // through INT 13H are tested as well.
        MemoryBlockDevice device(s->floppy_bytes(unit));
        auto mounted = FatVolume::mount(device);
        ASSERT_TRUE(mounted.volume) << mounted.error;
        FatVolume& v = *mounted.volume;
        EXPECT_EQ(v.type(), FatType::fat12);
        EXPECT_EQ(v.layout().total_sectors, c.sectors);
        EXPECT_EQ(v.bpb().sectors_per_track, c.sectors_per_track);
        EXPECT_EQ(v.free_space().free_clusters, v.free_space().total_clusters) << "nothing on it";
        EXPECT_NE(v.bpb().serial, 0u);
        const auto data = device.bytes().begin() + static_cast<std::ptrdiff_t>(v.layout().data_start * 512);
        // The data area is not written after the track format. A track left out would still hold
        // 5Ah in drive B.
        EXPECT_TRUE(std::all_of(data, device.bytes().end(), [](std::uint8_t b) { return b == 0xF6; }))
            << "every track formatted";

        // The outside tools are optional: without mdir this part is skipped, and fsck.fat is
        // looked for only when mdir was found.
        if (fat_testing::have_tool("mdir")) {
            fat_testing::TempFile image(".img");
            image.write(device.bytes());
            const fat_testing::Run listed = fat_testing::run(fat_testing::mtools("mdir -i '" + image.path() + "' ::"));
            EXPECT_EQ(listed.status, 0) << listed.output;
            if (fat_testing::have_tool("fsck.fat")) {
                EXPECT_EQ(fat_testing::fsck_complaints(image.path()), "");
            }
        }
    }
}

TEST(FloppyFormat, ATrackThatWillNotFormatIsKeptOutOfEveryFile)
{
    Profile p;
    // One bad sector on cylinder 40, head 1 makes the format of that track fail. It lies far
    // behind the system area, so the format can still succeed.
    p.faults.push_back(FloppyBadSectorFault{.drive = 1, .cylinder = 40, .head = 1, .sector = 5, .status = 0x10});
    Started seen;
    auto s = start("LUSVAR", seen, p);
    s->run_until_idle();
    // A lower case letter must be accepted as well.
    enter(*s, "b");
    ASSERT_TRUE(s->ended()) << s->fault();
    EXPECT_EQ(seen.exit_code(), exit_code::kDone);
    // All 18 sectors are given up for the one at fault: 18 * 512 = 9216 bytes.
    EXPECT_TRUE(s->screen().contains("9216 bytes in bad sectors")) << "the whole track";
    MemoryBlockDevice device(s->floppy_bytes(1));
    auto mounted = FatVolume::mount(device);
    ASSERT_TRUE(mounted.volume) << mounted.error;
    // On this medium a cluster is one sector, so the 18 lost sectors are 18 bad clusters.
    EXPECT_EQ(mounted.volume->bad_clusters(), 18u);
    EXPECT_EQ(mounted.volume->free_space().free_clusters, mounted.volume->free_space().total_clusters - 18);
}

TEST(FloppyFormat, RefusedAndFailedFormats)
{
    struct Case {
        const char* name;
        std::string typed;
        std::function<void(Profile&)> machine;
        std::function<void(testkit::Session&)> host;
        std::uint8_t exit;
        const char* message;
        // Cases that end before the first track is formatted keep the default. A bad track 0
        // clears it, because the remaining tracks are still formatted before the volume is given
        // up.
        bool untouched = true;
    };
    const Case cases[] = {
        {"another drive", "C", nullptr, nullptr, exit_code::kRefused, "No drive chosen: nothing was formatted."},
        {"no drive at all", "", nullptr, nullptr, exit_code::kRefused, "No drive chosen: nothing was formatted."},
        {"write protected", "B", [](Profile& p) { p.floppy[1].write_protected = true; }, nullptr,
         exit_code::kDeviceFailed, "The diskette in drive B is write protected."},
        {"no diskette", "B", nullptr, [](testkit::Session& s) { s.machine().floppy(1).eject(); },
         exit_code::kDeviceFailed, "Drive B is not ready: no diskette in it."},
        {"bad track 0", "B",
         [](Profile& p) { p.faults.push_back(FloppyBadSectorFault{.drive = 1, .cylinder = 0, .head = 0, .sector = 3}); },
         nullptr, exit_code::kDeviceFailed, "Format failed: the diskette is unusable.", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Profile p;
        if (c.machine) c.machine(p);
        Started seen;
        auto s = start("LUSVAR", seen, p);
        if (c.host) c.host(*s);
        s->run_until_idle();
        // Taken while the program waits for the drive letter, with the host's change made and
        // nothing formatted yet.
        const std::vector<std::uint8_t> before = s->floppy_bytes(1);
        enter(*s, c.typed);
        ASSERT_TRUE(s->ended()) << s->fault();
        EXPECT_EQ(seen.exit_code(), c.exit);
        EXPECT_TRUE(s->screen().contains(c.message)) << s->screen().text();
        if (c.untouched) {
            EXPECT_TRUE(s->floppy_bytes(1) == before) << "nothing written";
        }
        // An error must not be followed by the success message further down the screen.
        EXPECT_FALSE(s->screen().contains("Format complete."));
    }
}

} // namespace
} // namespace machine::standins
