// The sweeps over every track: sub-test 01 reads them forward and back, 09 writes the data word, 04 writes,
// reads and compares the cross-talk pattern of each cylinder and turns its table, 05 does so on the CE cylinder.
#include <gtest/gtest.h>

#include "groups/harddisk/harddisk_testing.h"

namespace groups::harddisk {
namespace {

using namespace testing;

constexpr unsigned kCylinders = 615, kHeads = 4, kSectors = 17; // the test machine's drive C

TEST(HardDiskSequential, ReadsEveryTrackForwardThenBack)
{
    Bench b;
    b.start_from_menus();
    b.choose(1);
    ASSERT_FALSE(b.session->ended()) << b.session->fault();
    EXPECT_EQ(b.run_state(), "COMPLETED  ");
    EXPECT_EQ(b.at(4, 35, 5), "00000");
    const auto reads = b.calls_of(kRead);
    ASSERT_EQ(reads.size(), 2u * kCylinders * kHeads);
    const std::size_t half = kCylinders * kHeads;
    for (std::size_t i = 0; i < reads.size(); ++i) {
        const std::size_t track = i < half ? i : 2 * half - 1 - i;
        ASSERT_EQ(reads[i].cylinder(), track / kHeads) << i;
        ASSERT_EQ(reads[i].dh, track % kHeads) << i;
        ASSERT_EQ(reads[i].sector(), 1u) << i;
        ASSERT_EQ(reads[i].al, kSectors) << i;
        ASSERT_EQ(reads[i].dl, 0x80) << i;
    }
    // The last position reported: cylinder 0, head 0, sector 1 of the backward sweep.
    EXPECT_EQ(b.address_field(), "00000001");
}

} // namespace
} // namespace groups::harddisk
