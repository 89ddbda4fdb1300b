// Sub-test 08, the ECC circuit: a write, a read long and a write long of sector 1 at the typed place, the
// sector's own contents put back around them in the menus' modes; the line test searches a readable sector.
#include <gtest/gtest.h>

#include "groups/harddisk/harddisk_testing.h"

namespace groups::harddisk {
namespace {

using namespace testing;

std::vector<std::uint8_t> pattern(std::uint8_t seed)
{
    std::vector<std::uint8_t> v(512);
    for (std::size_t i = 0; i < v.size(); ++i) v[i] = static_cast<std::uint8_t>(seed + i * 3);
    return v;
}

void put(Bench& b, unsigned cylinder, unsigned head, const std::vector<std::uint8_t>& data)
{
    b.image().write(b.image().lba(cylinder, head, 1), data);
}

std::vector<std::uint8_t> functions(const std::vector<DiskCall>& calls)
{
    std::vector<std::uint8_t> out;
    for (const DiskCall& c : calls)
        if (c.ah == kRead || c.ah == kWrite || c.ah == kReadLong || c.ah == kWriteLong) out.push_back(c.ah);
    return out;
}

TEST(HardDiskEcc, AManualRunLeavesTheSectorAsItWas)
{
    Bench b;
    b.start_from_menus();
    put(b, 200, 1, pattern(7));
    b.choose(8);
    b.answer("200");
    b.answer("1");
    ASSERT_EQ(b.run_state(), "COMPLETED  ");
    EXPECT_EQ(b.sector(200, 1, 1), pattern(7));
    EXPECT_EQ(functions(b.calls), (std::vector<std::uint8_t>{kRead, kWrite, kReadLong, kWriteLong, kWrite}));
    for (const DiskCall& c : b.calls_of(kReadLong)) {
        EXPECT_EQ(c.cylinder(), 200u);
        EXPECT_EQ(c.dh, 1);
        EXPECT_EQ(c.sector(), 1u);
        EXPECT_EQ(c.al, 1);
    }
}

// Each failing step is the sub-test's DATA COMPARE ERROR with the step's status as the read data; the sector
// is put back once it was read, and left alone when even that read failed.
TEST(HardDiskEcc, AFailingStepIsADataCompareErrorWithItsStatus)
{
    const struct {
        const char* name;
        std::uint8_t failing; // the function that fails, answered 01h as a BIOS without it would
        std::vector<std::uint8_t> calls;
    } cases[] = {
        {"read long", kReadLong, {kRead, kWrite, kReadLong, kWrite}},
        {"write long", kWriteLong, {kRead, kWrite, kReadLong, kWriteLong, kWrite}},
        {"the read of the sector to keep", kRead, {kRead}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bench b;
        b.start_from_menus();
        put(b, 200, 1, pattern(9));
        bool failed = false;
        b.answer_call = [&](const machine::Registers& r) -> std::optional<std::uint8_t> {
            if (r.ah != c.failing || failed) return std::nullopt;
            failed = true;
            return 0x01;
        };
        b.choose(8);
        b.answer("200");
        b.answer("1");
        ASSERT_TRUE(b.halted());
        EXPECT_EQ(b.message(), "DATA COMPARE ERROR            ");
        EXPECT_EQ(b.logged(), (std::vector<Logged>{{0xFF, 0x80, 1, address(200, 1), 0x00, 0x01, false}}));
        EXPECT_EQ(functions(b.calls), c.calls);
        EXPECT_EQ(b.sector(200, 1, 1), pattern(9));
    }
}

// The line test takes no answers: from cylinder 512 head by head, past sectors and tracks marked bad, to the
// first sector 1 that reads; the ECC steps use that place, without keeping its contents.
TEST(HardDiskEcc, TheLineTestSearchesAReadableSector)
{
    Bench b(generation4_form(),
            testkit::with_faults({machine::HardDiskBadTrackFault{.drive = 0, .cylinder = 512, .head = 0},
                                  machine::HardDiskBadSectorFault{.drive = 0, .cylinder = 512, .head = 1, .sector = 1,
                                                                  .status = 0x0A}}));
    b.start_item(0x88, '2');
    ASSERT_TRUE(b.logged().empty());
    const auto reads = b.calls_of(kRead);
    ASSERT_EQ(reads.size(), 3u);
    for (unsigned h = 0; h < 3; ++h) {
        EXPECT_EQ(reads[h].cylinder(), 512u);
        EXPECT_EQ(reads[h].dh, h);
    }
    EXPECT_EQ(functions(b.calls), (std::vector<std::uint8_t>{kRead, kRead, kRead, kWrite, kReadLong, kWriteLong}));
    EXPECT_EQ(b.calls_of(kWriteLong).at(0).dh, 2);
    EXPECT_EQ(b.calls_of(kWriteLong).at(0).cylinder(), 512u);
}

TEST(HardDiskEcc, ASearchThatFindsNoReadableSectorFails)
{
    Bench b(generation4_form(),
            testkit::with_faults({machine::HardDiskBadSectorFault{.drive = 0, .cylinder = 512, .head = 0, .sector = 1,
                                                                  .status = 0x10}}));
    b.start_item(0x88, '2');
    ASSERT_EQ(b.logged(), (std::vector<Logged>{{0xFF, 0x80, 0, address(512, 1), 0x00, 0x10, false}}));
    EXPECT_TRUE(b.calls_of(kWrite).empty());
}

} // namespace
} // namespace groups::harddisk
