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

// The pattern of each cylinder, three bytes repeated over the track; the second run pairs every cylinder with
// the pattern before its own, cylinder 0 with D2 49 24.
TEST(HardDiskSequential, CrossTalkPatternsTurnFromRunToRun)
{
    Bench b;
    b.start_from_menus();
    b.choose(4);
    ASSERT_EQ(b.run_state(), "COMPLETED  ");
    const std::vector<std::uint8_t> cylinder_0 = b.sector(0, 1, 1), cylinder_3 = b.sector(3, 0, 17);
    EXPECT_EQ(std::vector<std::uint8_t>(cylinder_0.begin(), cylinder_0.begin() + 6),
              (std::vector<std::uint8_t>{0xB5, 0xAD, 0xAD, 0xB5, 0xAD, 0xAD}));
    // Sector 17 starts at byte 8192 of the track: 8192 mod 3 = 2.
    EXPECT_EQ(std::vector<std::uint8_t>(cylinder_3.begin(), cylinder_3.begin() + 3),
              (std::vector<std::uint8_t>{0x49, 0x14, 0x92}));
    EXPECT_EQ(b.calls_of(kWrite).size(), kCylinders * kHeads);
    EXPECT_EQ(b.calls_of(kRead).size(), kCylinders * kHeads);

    b.keys({keys::kEnter, keys::kEnter}); // the form keeps TEST LOOP off
    ASSERT_EQ(b.run_state(), "COMPLETED  ");
    const std::vector<std::uint8_t> again = b.sector(0, 0, 1), eight = b.sector(8, 2, 1);
    EXPECT_EQ(std::vector<std::uint8_t>(again.begin(), again.begin() + 3), (std::vector<std::uint8_t>{0xD2, 0x49, 0x24}));
    EXPECT_EQ(std::vector<std::uint8_t>(eight.begin(), eight.begin() + 3), (std::vector<std::uint8_t>{0xD2, 0x49, 0x24}));
}

// The CE cylinder past the BIOS's last one: written and compared head by head with the start cylinder's pattern.
TEST(HardDiskSequential, TheCeCylinderHeadByHead)
{
    Bench b;
    b.start_from_menus();
    b.choose(5);
    ASSERT_EQ(b.run_state(), "COMPLETED  ");
    const auto writes = b.calls_of(kWrite);
    ASSERT_EQ(writes.size(), kHeads);
    for (unsigned h = 0; h < kHeads; ++h) {
        EXPECT_EQ(writes[h].cylinder(), kCylinders - 1);
        EXPECT_EQ(writes[h].dh, h);
        const std::vector<std::uint8_t> s = b.sector(kCylinders - 1, h, 1);
        EXPECT_EQ(std::vector<std::uint8_t>(s.begin(), s.begin() + 3), (std::vector<std::uint8_t>{0xB5, 0xAD, 0xAD}));
    }
    EXPECT_EQ(b.calls_of(kRead).size(), kHeads);
}

// Sub-test 09 writes the data word over every track and reads nothing back. Four hex digits replace it,
// another answer keeps it, and one with a character that is no hex digit is asked again.
TEST(HardDiskSequential, SequentialWriteOfTheDataWord)
{
    const struct {
        std::vector<std::string> typed;
        std::uint8_t first, second;
    } cases[] = {
        {{""}, 0x37, 0xB3},
        {{"12"}, 0x37, 0xB3},
        {{"5aC3"}, 0x5A, 0xC3},
        {{"12x4", "a55a"}, 0xA5, 0x5A},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.back());
        Bench b;
        b.start_from_menus();
        b.choose(9);
        EXPECT_EQ(b.at(13, 2, 23), "TEST DATA ???" "?(=37b3H) ");
        for (const std::string& t : c.typed) b.answer(t);
        ASSERT_EQ(b.run_state(), "COMPLETED  ");
        EXPECT_EQ(b.calls_of(kWrite).size(), kCylinders * kHeads);
        EXPECT_TRUE(b.calls_of(kRead).empty());
        for (const auto& [cylinder, head] : {std::pair{0u, 0u}, {300u, 3u}, {kCylinders - 1, kHeads - 1}}) {
            const std::vector<std::uint8_t> s = b.sector(cylinder, head, 9);
            EXPECT_EQ(s[0], c.first);
            EXPECT_EQ(s[1], c.second);
            EXPECT_EQ(s[511], c.second);
        }
    }
}

} // namespace
} // namespace groups::harddisk
