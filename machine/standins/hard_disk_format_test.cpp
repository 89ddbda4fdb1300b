#include "machine/standins/hard_disk_format.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "machine/devices/ata.h"
#include "machine/standins/standin_testing.h"

namespace machine::standins {
namespace {

using namespace machine::standins::testing;

// A small disk, so a whole format is quick: 12 cylinders, of which the BIOS reports 11 (the last is the
// diagnostics cylinder).
Profile small_disk()
{
    Profile p;
    p.hard_disk[0] = Profile::HardDisk{.present = true, .cylinders = 12, .heads = 2, .sectors = 17};
    return p;
}

constexpr unsigned kSectorsPerCylinder = 2 * 17;

DiskImage& disk_of(testkit::Session& s) { return *s.machine().ata().drive(0).image(); }

// Old data on every sector, each sector's own.
void fill_disk(testkit::Session& s)
{
    DiskImage& d = disk_of(s);
    std::vector<std::uint8_t> sector(512);
    for (std::uint64_t lba = 0; lba < d.geometry().sector_count(); ++lba) {
        std::fill(sector.begin(), sector.end(), static_cast<std::uint8_t>(lba | 1));
        d.write(lba, sector);
    }
}

// How many sectors from `first` on (to `last`, not included) hold only zeros, and whether the others kept their
// old data.
struct Zeroed {
    std::uint64_t zero = 0, kept = 0;
};
Zeroed look_at(testkit::Session& s, std::uint64_t first, std::uint64_t last)
{
    Zeroed z;
    const DiskImage& d = disk_of(s);
    std::vector<std::uint8_t> sector(512);
    for (std::uint64_t lba = first; lba < last; ++lba) {
        d.read(lba, sector);
        if (std::all_of(sector.begin(), sector.end(), [](std::uint8_t b) { return b == 0; })) ++z.zero;
        if (std::all_of(sector.begin(), sector.end(), [&](std::uint8_t b) { return b == static_cast<std::uint8_t>(lba | 1); }))
            ++z.kept;
    }
    return z;
}

TEST(HardDiskFormat, FormatsOnlyAfterATypedY)
{
    struct Case {
        const char* typed;
        bool formats;
    };
    const Case cases[] = {{"Y", true}, {"y", true}, {"N", false}, {"", false}, {"YES", false}, {" Y", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Started seen;
        auto s = start("KOMBREV", seen, small_disk());
        s->run_until_idle();
        EXPECT_TRUE(s->screen().contains("Hard disk 80h: 11 cylinders, 2 heads, 17 sectors per track (0.1 MB)"))
            << s->screen().text();
        EXPECT_TRUE(s->screen().contains("Type Y and press Enter to format the hard disk: "));
        fill_disk(*s);
        enter(*s, c.typed);
        ASSERT_TRUE(s->ended()) << s->fault();
        const std::uint64_t reported = 11 * kSectorsPerCylinder, all = 12 * kSectorsPerCylinder;
        const Zeroed formatted = look_at(*s, 0, reported);
        const Zeroed diagnostics = look_at(*s, reported, all);
        EXPECT_EQ(diagnostics.kept, kSectorsPerCylinder) << "the diagnostics cylinder is never formatted";
        if (c.formats) {
            EXPECT_EQ(seen.exit_code(), exit_code::kDone);
            EXPECT_EQ(formatted.zero, reported);
            EXPECT_TRUE(s->screen().contains("Formatting cylinder 10 of 11, head 1  (100%)"));
            EXPECT_TRUE(s->screen().contains("Format complete."));
        } else {
            EXPECT_EQ(seen.exit_code(), exit_code::kRefused);
            EXPECT_EQ(formatted.kept, reported) << "nothing written";
            EXPECT_TRUE(s->screen().contains("The hard disk was not formatted."));
        }
    }
}

TEST(HardDiskFormat, NoDiskAndAFailingTrack)
{
    {
        Profile p;
        p.hard_disk[0].present = false;
        Started seen;
        auto s = start("KOMBREV", seen, p);
        s->run_until_idle();
        ASSERT_TRUE(s->ended()) << s->fault();
        EXPECT_EQ(seen.exit_code(), exit_code::kDeviceFailed);
        EXPECT_TRUE(s->screen().contains("No hard disk found."));
    }
    Profile p = small_disk();
    p.faults.push_back(HardDiskSeekErrorFault{.drive = 0, .cylinder = 5});
    Started seen;
    auto s = start("KOMBREV", seen, p);
    s->run_until_idle();
    fill_disk(*s);
    enter(*s, "Y");
    ASSERT_TRUE(s->ended()) << s->fault();
    EXPECT_EQ(seen.exit_code(), exit_code::kDeviceFailed);
    EXPECT_TRUE(s->screen().contains("Format failed at cylinder 5, head 0 (status 40h).")) << s->screen().text();
    EXPECT_EQ(look_at(*s, 0, 5 * kSectorsPerCylinder).zero, 5 * kSectorsPerCylinder);
    EXPECT_EQ(look_at(*s, 5 * kSectorsPerCylinder, 12 * kSectorsPerCylinder).kept, 7 * kSectorsPerCylinder)
        << "the format stopped at the failing track";
}

} // namespace
} // namespace machine::standins
