// Sub-test 02, address uniqueness: every sector carries its own stamp, read back in the order the operator
// chose; a cylinder that answers for another shows as a data compare error at the track it overwrote.
#include <gtest/gtest.h>

#include "groups/harddisk/harddisk_testing.h"

namespace groups::harddisk {
namespace {

using namespace testing;

constexpr unsigned kHeads = 4, kSectors = 17, kLastCylinder = 614;

TEST(HardDiskAddressUniqueness, EachSectorCarriesItsOwnAddress)
{
    Bench b;
    b.start_from_menus();
    b.choose(2);
    EXPECT_EQ(b.at(10, 0, 25), "Read sequential select ? ");
    EXPECT_EQ(b.at(12, 2, 22), "1 : Forward sequential");
    EXPECT_EQ(b.at(13, 2, 22), "2 : Reverse sequential");
    EXPECT_EQ(b.at(14, 2, 10), "3 : Random");
    b.answer("");
    ASSERT_EQ(b.run_state(), "COMPLETED  ");
    // Sector 7 of cylinder 300, head 2: 00 00, the pass (0), the cylinder, the head, the sector; then counting
    // words from the pass on, high byte first.
    const std::vector<std::uint8_t> s = b.sector(300, 2, 7);
    EXPECT_EQ(std::vector<std::uint8_t>(s.begin(), s.begin() + 8),
              (std::vector<std::uint8_t>{0, 0, 0, 0, 300 >> 8, 300 & 0xFF, 2, 7}));
    for (unsigned k = 0; k < 252; ++k) {
        ASSERT_EQ(s[8 + 2 * k], k >> 8) << k;
        ASSERT_EQ(s[9 + 2 * k], k & 0xFF) << k;
    }
    // Written forward over every track up to the CE cylinder, then read forward.
    const auto writes = b.calls_of(kWrite), reads = b.calls_of(kRead);
    ASSERT_EQ(writes.size(), (kLastCylinder + 1) * kHeads);
    ASSERT_EQ(reads.size(), writes.size());
    EXPECT_EQ(reads.front().cylinder(), 0u);
    EXPECT_EQ(reads.back().cylinder(), kLastCylinder);
}

TEST(HardDiskAddressUniqueness, TheReadOrders)
{
    const struct {
        const char* typed;
        unsigned first_cylinder, first_head;
        std::size_t reads;
    } cases[] = {
        {"2", kLastCylinder, kHeads - 1, (kLastCylinder + 1) * kHeads},
        {"3", 0, 0, 100},
        {"x", 0, 0, 0}, // asked again: "1" then
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        Bench b;
        b.start_from_menus();
        b.choose(2);
        b.answer(c.typed);
        if (c.reads == 0) {
            EXPECT_EQ(b.prompt_line().substr(0, 25), "Read sequential select ? ");
            b.answer("1");
        }
        ASSERT_EQ(b.run_state(), "COMPLETED  ");
        const auto reads = b.calls_of(kRead);
        if (c.reads == 0) {
            EXPECT_EQ(reads.size(), (kLastCylinder + 1) * kHeads);
            continue;
        }
        ASSERT_EQ(reads.size(), c.reads);
        if (c.reads == 100) {
            // Random tracks from sector 1, within the drive, each one whole.
            for (const DiskCall& r : reads) {
                EXPECT_LE(r.cylinder(), kLastCylinder);
                EXPECT_LT(r.dh, kHeads);
                EXPECT_EQ(r.sector(), 1u);
                EXPECT_EQ(r.al, kSectors);
            }
        } else {
            EXPECT_EQ(reads.front().cylinder(), c.first_cylinder);
            EXPECT_EQ(reads.front().dh, c.first_head);
            EXPECT_EQ(reads.back().cylinder(), 0u);
        }
    }
}

// Cylinder 300 reaches the sectors of cylinder 44: the write phase puts 300's stamps over 44's, and the
// forward read finds the first of them at cylinder 44, head 0.
TEST(HardDiskAddressUniqueness, AnAliasedCylinderIsADataCompareError)
{
    Bench b(generation4_form(),
            testkit::with_faults({machine::HardDiskAliasFault{.drive = 0, .cylinder = 300, .alias_of = 44}}));
    b.start_from_menus();
    b.choose(2);
    b.answer("1");
    ASSERT_TRUE(b.halted());
    EXPECT_EQ(b.message(), "DATA COMPARE ERROR            ");
    EXPECT_EQ(b.address_field(), "00440001");
    // The first difference is the cylinder's high byte in the stamp: 00h written, 01h (of 300 = 012Ch) read.
    EXPECT_EQ(b.at(5, 12, 2) + b.at(5, 35, 2), "0001");
    EXPECT_EQ(b.logged(), (std::vector<Logged>{{0xFF, 0x80, 0, address(44, 1), 0x00, 0x01, false}}));
    const std::vector<std::string> lines = b.log_lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].substr(4, 6), "HDD02R") << lines[0];
}

// In the line test the order is forward without a question, and later passes of a loop keep the first answer.
TEST(HardDiskAddressUniqueness, TheQuestionComesOnTheFirstPassOnly)
{
    Bench line;
    line.start_item(0x82, '2');
    EXPECT_FALSE(line.shows("Read sequential select"));
    EXPECT_EQ(line.calls_of(kRead).front().cylinder(), 0u);

    Bench b;
    b.start_from_menus();
    b.choose(2, {}, true);
    b.session->run_until_idle();
    b.session->type("2");
    b.session->press(keys::kEnter);
    b.session->advance(12 * 60 * machine::kSecond);
    ASSERT_GE(std::stoi(b.at(4, 12, 5)), 1);
    EXPECT_EQ(b.run_state(), "IN PROGRESS") << "no question holds the second pass";
    const auto reads = b.calls_of(kRead);
    const std::size_t second_pass = (kLastCylinder + 1) * kHeads;
    ASSERT_GT(reads.size(), second_pass);
    EXPECT_EQ(reads[second_pass].cylinder(), kLastCylinder) << "the second pass reads backward too";
    b.keys({keys::kCtrlBreak});
}

} // namespace
} // namespace groups::harddisk
