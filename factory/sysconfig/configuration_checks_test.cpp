// The System Configuration Test's figures that need no machine: the version order, the hard-disk size classes,
// and the clock moved on over the year's end.
#include <gtest/gtest.h>

#include "factory/sysconfig/firmware_lines.h"
#include "factory/sysconfig/machine_checks.h"
#include "factory/sysconfig/test_clock.h"

namespace factory {
namespace {

TEST(ConfigurationFigures, AVersionPassesWhenItIsTheExpectedOneOrNewer)
{
    EXPECT_TRUE(version_at_least("V1.30", "V1.30"));
    EXPECT_TRUE(version_at_least("V1.31", "V1.30"));
    EXPECT_TRUE(version_at_least("V2.00", "V1.30"));
    EXPECT_FALSE(version_at_least("V1.29", "V1.30"));
    EXPECT_TRUE(version_at_least("VX.XX", "V1.30")) << "by the order alone; the lines refuse what is no version";
}

// Cylinders, heads and sectors as the parameter table holds them, the size the line shows.
TEST(ConfigurationFigures, TheSizeClassesOfTheHardDiskLine)
{
    struct Case {
        std::uint16_t cylinders;
        std::uint8_t heads, sectors;
        unsigned mb;
    };
    for (const Case& c : {Case{615, 4, 17, 20},          // 20.4 MB: down to tens, no class
                          Case{900, 15, 35, 250},         // 230 MB: the lowest of the 250 MB class
                          Case{1023, 16, 36, 250},        // 280 MB
                          Case{1010, 12, 55, 330},        // 320 MB
                          Case{1000, 16, 60, 460},        // 460 MB lies between the classes: as it is
                          Case{1000, 16, 63, 500},        // 490 MB
                          Case{1024, 16, 63, 500},        // 504 MB
                          Case{1000, 16, 0xC0 | 63, 500}, // the cylinder bits above the sector count dropped
                          Case{1025, 16, 63, 0},          // cylinders - 1 past 10 bits: (c - 1) AND 3FFh
                          Case{1000, 17, 63, 0}}) {       // heads - 1 past 15: (h - 1) AND 0Fh
        EXPECT_EQ(hard_disk_size_mb(c.cylinders, c.heads, c.sectors), c.mb) << c.cylinders << " " << int{c.heads};
    }
}

TEST(ConfigurationFigures, TheClockMovesOnOverTheYearsEnd)
{
    const ClockReading eve = new_year_eve(0x93);
    EXPECT_EQ(eve.year, 1993u);
    const ClockReading later = advanced(eve, 5);
    EXPECT_EQ(later.year, 1994u);
    EXPECT_EQ(later.month, 1u);
    EXPECT_EQ(later.day, 1u);
    EXPECT_EQ(later.second, 3u);
    EXPECT_EQ(seconds_between(eve, later), 5);
    const ClockReading leap = advanced({.year = 1996, .month = 2, .day = 28, .hour = 23, .minute = 0, .second = 0}, 3600);
    EXPECT_EQ(leap.month, 2u);
    EXPECT_EQ(leap.day, 29u);
    EXPECT_EQ(leap.hour, 0u);
}

} // namespace
} // namespace factory
