// The hardware steps below the frame, on a machine of their own: a request with what it leaves behind, the
// tick count across midnight, and the standby cycles of the line test's rest.
#include "groups/harddisk/hdd_request.h"

#include <gtest/gtest.h>

#include "machine/assembly/machine.h"
#include "machine/bios/data_area.h"
#include "machine/devices/ata.h"

namespace groups::harddisk {
namespace {

struct Booted {
    Booted() : m(machine::Profile{}) { m.post(); }
    machine::Machine m;
};

TEST(HddRequest, ARequestAndWhatItLeaves)
{
    Booted b;
    b.m.ata().drive(0).image()->write(b.m.ata().drive(0).image()->lba(3, 1, 1), std::vector<std::uint8_t>(512, 0x5A));
    const HddReply good = hdd_request(b.m, {.function = 0x02, .drive = 0x80, .cylinder = 3, .head = 1, .sector = 1,
                                            .count = 2, .buffer = {0x7000, 0}},
                                      true);
    EXPECT_EQ(good.status, 0);
    EXPECT_EQ(good.transferred, 2);
    EXPECT_EQ(good.last_status, 0);
    EXPECT_FALSE(good.data_left);
    EXPECT_LE(good.elapsed_ticks, 1) << "a short read";
    EXPECT_EQ(b.m.memory().peek(0x70000), 0x5A);

    const HddReply bad = hdd_request(b.m, {.function = 0x02, .drive = 0x80, .cylinder = 700, .head = 0, .sector = 1,
                                           .count = 1, .buffer = {0x7000, 0}});
    EXPECT_EQ(bad.status, 0x04);
    EXPECT_EQ(bad.last_status, 0x04);
    EXPECT_EQ(bad.controller_status & ~machine::ata::kIdx, machine::ata::kDrdy | machine::ata::kDsc | machine::ata::kErr);
    EXPECT_EQ(bad.controller_error, machine::ata::kIdnf);
}

TEST(HddRequest, TicksOverMidnight)
{
    EXPECT_EQ(ticks_between(100, 350), 250u);
    EXPECT_EQ(ticks_between(machine::bda::kTicksADay - 10, 5), 15u);
}

TEST(HddRequest, TheParametersAndTheType)
{
    Booted b;
    const DriveParameters p = drive_parameters(b.m, 0x80);
    EXPECT_EQ(p.status, 0);
    EXPECT_EQ(p.drive_count, 1);
    EXPECT_EQ(p.last_head, 3);
    EXPECT_EQ(p.sectors, 17);
    EXPECT_EQ(p.last_cylinder, 613) << "the CE cylinder, 614, is kept back";
    EXPECT_EQ(disk_type(b.m, 0x80), 0x03);
    EXPECT_EQ(disk_type(b.m, 0x81), 0x00);
}

// Ten times: standby, 128 ticks, a reset that spins the drive up, 128 ticks; a wait that says stop ends it.
TEST(HddRequest, StandbyCycles)
{
    Booted b;
    std::vector<bool> standing;
    standby_cycles(b.m, [&](std::uint16_t ticks) {
        EXPECT_EQ(ticks, 128);
        standing.push_back(b.m.ata().drive(0).standby());
        return true;
    });
    ASSERT_EQ(standing.size(), 20u);
    for (std::size_t i = 0; i < standing.size(); ++i) EXPECT_EQ(standing[i], i % 2 == 0) << i;

    unsigned waits = 0;
    standby_cycles(b.m, [&](std::uint16_t) { return ++waits < 3; });
    EXPECT_EQ(waits, 3u);
    EXPECT_TRUE(b.m.ata().drive(0).standby()) << "stopped after the second standby";
}

} // namespace
} // namespace groups::harddisk
