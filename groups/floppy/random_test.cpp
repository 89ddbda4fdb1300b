// Sub-test 03: 20 single-sector write/read/compares per drive, data and positions drawn from the module's own
// code bytes in the image, the same on every pass; ranges of 0 no longer divide by zero, and drive B's tracks
// come from its own range.
#include <gtest/gtest.h>

#include <set>

#include "groups/floppy/floppy_testing.h"

namespace groups::floppy {
namespace {

using namespace testing;

struct Operation {
    std::uint8_t drive, track, head, sector;
    friend bool operator==(const Operation&, const Operation&) = default;
    friend bool operator<(const Operation& a, const Operation& b)
    {
        return std::tie(a.drive, a.track, a.head, a.sector) < std::tie(b.drive, b.track, b.head, b.sector);
    }
};

std::vector<Operation> operations(const Bench& b)
{
    std::vector<Operation> out;
    for (const DiskCall& w : b.calls_of(kWrite)) out.push_back({w.dl, w.ch, w.dh, w.cl});
    return out;
}

std::uint16_t code_start(Bench& b) { return b.program->layout().modules.at(b.floppy_module_index()).code_start; }

TEST(RandomAddressData, DrawsFromTheModulesOwnCode)
{
    Bench b;
    b.start_item(0x53, '0', false, true, [&](framework::ModelProgram& p) { b.set_record(p, var::kSelection, '1'); });
    ASSERT_EQ(b.at(0, 18, 11), "COMPLETED  ");
    const auto ops = operations(b);
    ASSERT_EQ(ops.size(), 20u);
    EXPECT_EQ(b.calls_of(kRead).size(), 20u);
    // The first operation: 512 draws of data, one for the track and head, one for the sector; each draw is the
    // word one byte further on, so its low byte is the next code byte.
    const std::uint16_t seg = b.program->segment(), at = code_start(b);
    std::vector<std::uint8_t> data;
    for (std::uint16_t i = 1; i <= 512; ++i) data.push_back(b.session->peek(seg, at + i));
    const std::uint8_t track_draw = b.session->peek(seg, at + 513), sector_draw = b.session->peek(seg, at + 514);
    const Operation first{0, std::uint8_t(std::min(track_draw % 79 + 1, 79)), std::uint8_t(track_draw & 1),
                          std::uint8_t(sector_draw % 18 + 1)};
    EXPECT_EQ(ops.front(), first);
    if (std::count(ops.begin(), ops.end(), first) == 1) {
        EXPECT_EQ(b.sector(0, first.track, first.head, first.sector), data);
    }
    for (const Operation& op : ops) {
        EXPECT_LE(op.track, 79);
        EXPECT_GE(op.sector, 1);
        EXPECT_LE(op.sector, 18);
    }
    EXPECT_GT(std::set<Operation>(ops.begin(), ops.end()).size(), 15u);
}

TEST(RandomAddressData, SameOperationsEveryPass)
{
    Bench b;
    b.start_item(0x53, '0', true, true, [&](framework::ModelProgram& p) { b.set_record(p, var::kSelection, '1'); });
    for (int i = 0; i < 600 && b.calls_of(kWrite).size() < 40; ++i) b.session->advance(machine::kSecond);
    const auto ops = operations(b);
    ASSERT_GE(ops.size(), 40u);
    EXPECT_TRUE(std::equal(ops.begin(), ops.begin() + 20, ops.begin() + 20));
    b.keys({keys::kCtrlBreak});
}

TEST(RandomAddressData, BothDrivesEachInTheirOwnRange)
{
    Bench b;
    b.start_item(0x53, '0', false, true, [&](framework::ModelProgram& p) {
        b.set_record(p, var::kStartTrack + 1, 60);
    });
    ASSERT_EQ(b.at(0, 18, 11), "COMPLETED  ");
    const auto ops = operations(b);
    ASSERT_EQ(ops.size(), 40u);
    bool a_below_60 = false;
    for (std::size_t i = 0; i < ops.size(); ++i) {
        EXPECT_EQ(ops[i].drive, i % 2) << i;
        if (ops[i].drive == 1) {
            EXPECT_GE(ops[i].track, 60) << i;
        }
        a_below_60 = a_below_60 || (ops[i].drive == 0 && ops[i].track < 60);
    }
    EXPECT_TRUE(a_below_60);
}

// An end track or sectors per track of 0 (a range the PCB rule or a record left empty) used to divide by zero.
TEST(RandomAddressData, EmptyRangesDoNotDivideByZero)
{
    const struct {
        const char* name;
        FloppyVariant variant;
        std::uint8_t last_track, sectors;
        std::uint8_t media_type;
        machine::FloppyType medium;
        unsigned highest_track, highest_sector;
        bool only_the_lowest_sector;
    } cases[] = {
        {"end track 0", generation4_form(), 30, 9, 1, machine::FloppyType::K360, 0, 9, false},
        {"no sectors", generation4_form(), 79, 0, 0, machine::FloppyType::K720, 79, 1, true},
        {"no sectors, whole range", full_range_draw_form(), 79, 0, 0, machine::FloppyType::K720, 79, 9, false},
    };
    for (const auto& c : cases) {
        Bench b(c.variant);
        b.start_item(0x53, '0', false, true, [&](framework::ModelProgram& p) {
            p.machine().floppy(0).insert(blank_medium(c.medium));
            b.set_record(p, var::kSelection, '1');
            b.set_record(p, var::kLastTrack, c.last_track);
            b.set_record(p, var::kSectors, c.sectors);
            b.set_record(p, var::kMediaType, c.media_type);
        });
        ASSERT_FALSE(b.session->ended()) << c.name << ": " << b.session->fault();
        const auto ops = operations(b);
        ASSERT_EQ(ops.size(), 20u) << c.name;
        std::set<unsigned> sectors;
        for (const Operation& op : ops) {
            EXPECT_LE(op.track, c.highest_track) << c.name;
            EXPECT_GE(op.sector, 1) << c.name;
            EXPECT_LE(op.sector, c.highest_sector) << c.name;
            sectors.insert(op.sector);
        }
        EXPECT_EQ(sectors.size() == 1, c.only_the_lowest_sector) << c.name;
        EXPECT_EQ(b.at(0, 18, 11), "COMPLETED  ") << c.name;
    }
}

} // namespace
} // namespace groups::floppy
