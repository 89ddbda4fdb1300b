// Sub-test 03, random address/data: 100 write/read/compares of random length at random places with random data,
// the same 100 on every pass; the whole transfer is compared, not its first sector alone.
#include <gtest/gtest.h>

#include "groups/harddisk/harddisk_testing.h"

namespace groups::harddisk {
namespace {

using namespace testing;

constexpr unsigned kHeads = 4, kSectors = 17, kLastCylinder = 614;

TEST(HardDiskRandom, AHundredOperationsWithinTheDrive)
{
    Bench b;
    b.start_from_menus();
    b.choose(3);
    ASSERT_EQ(b.run_state(), "COMPLETED  ");
    const auto writes = b.calls_of(kWrite), reads = b.calls_of(kRead);
    ASSERT_EQ(writes.size(), 100u);
    ASSERT_EQ(reads.size(), 100u);
    bool several = false;
    for (std::size_t i = 0; i < writes.size(); ++i) {
        const DiskCall& w = writes[i];
        EXPECT_GE(w.sector(), 1u);
        EXPECT_LE(w.sector(), kSectors);
        EXPECT_GE(w.al, 1);
        EXPECT_LE(w.al, kSectors);
        EXPECT_LE(w.cylinder(), kLastCylinder);
        EXPECT_LT(w.dh, kHeads);
        // Each read takes back what its write put there.
        EXPECT_EQ(reads[i].ch, w.ch);
        EXPECT_EQ(reads[i].cl, w.cl);
        EXPECT_EQ(reads[i].dh, w.dh);
        EXPECT_EQ(reads[i].al, w.al);
        several = several || w.al > 1;
    }
    EXPECT_TRUE(several);
}

TEST(HardDiskRandom, EveryPassRepeatsTheSameOperations)
{
    Bench b;
    b.start_from_menus();
    b.choose(3, {}, true);
    b.session->advance(60 * machine::kSecond);
    ASSERT_GE(std::stoi(b.at(4, 12, 5)), 2);
    b.keys({keys::kCtrlBreak});
    const auto writes = b.calls_of(kWrite);
    ASSERT_GE(writes.size(), 200u);
    for (std::size_t i = 0; i < 100; ++i) {
        EXPECT_EQ(writes[i].ch, writes[i + 100].ch) << i;
        EXPECT_EQ(writes[i].cl, writes[i + 100].cl) << i;
        EXPECT_EQ(writes[i].al, writes[i + 100].al) << i;
    }
}

// A sector that reads back other data than was written is found in any sector of the transfer: the read
// buffer is changed after the first read of more than one sector, in its last sector.
TEST(HardDiskRandom, TheWholeTransferIsCompared)
{
    Bench b;
    b.start_from_menus();
    bool changed = false;
    unsigned count = 0;
    b.after_call = [&](const machine::Registers& r) {
        if (changed || r.ah != kRead || r.al < 2) return;
        const std::uint32_t last = (std::uint32_t{r.es} << 4) + r.bx + 512u * (r.al - 1u) + 100;
        b.machine().memory().poke(last, static_cast<std::uint8_t>(~b.machine().memory().peek(last)));
        changed = true;
        count = r.al;
    };
    b.choose(3);
    ASSERT_TRUE(changed);
    ASSERT_TRUE(b.halted());
    EXPECT_EQ(b.message(), "DATA COMPARE ERROR            ");
    ASSERT_EQ(b.logged().size(), 1u);
    EXPECT_EQ(b.logged()[0].address >> 8 & 0x3F, count) << "the failing sector: the transfer's last";
}

} // namespace
} // namespace groups::harddisk
