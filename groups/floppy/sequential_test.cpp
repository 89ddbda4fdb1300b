// Sub-tests 01 and 02 run straight from TEST CONTROL on HURVEL's machine: the positions they step through on
// one or both drives, the line-test rules, and the bytes they leave on the media.
#include <gtest/gtest.h>

#include "groups/floppy/floppy_testing.h"

namespace groups::floppy {
namespace {

using namespace testing;

struct Position {
    std::uint8_t drive, track, head;
    friend bool operator==(const Position&, const Position&) = default;
};

std::ostream& operator<<(std::ostream& os, const Position& p)
{
    return os << "(" << "AB"[p.drive & 1] << " " << int(p.track) << "/" << int(p.head) << ")";
}

struct Range {
    bool tested;
    unsigned start, end;
};

// Each position in track and head order, on drive A and then drive B where the drive's range holds it.
std::vector<Position> positions(Range a, Range b)
{
    std::vector<Position> out;
    for (unsigned track = 0; track < 80; ++track) {
        for (std::uint8_t head = 0; head < 2; ++head) {
            if (a.tested && track >= a.start && track <= a.end) out.push_back({0, std::uint8_t(track), head});
            if (b.tested && track >= b.start && track <= b.end) out.push_back({1, std::uint8_t(track), head});
        }
    }
    return out;
}

std::vector<Position> positions_of(const std::vector<DiskCall>& calls)
{
    std::vector<Position> out;
    for (const DiskCall& c : calls) out.push_back({c.dl, c.ch, c.dh});
    return out;
}

TEST(SequentialRead, StepsThroughTheRangesOfTheSelectedDrives)
{
    const struct {
        char selection;
        std::uint8_t start_a, start_b;
        bool forty_track_b; // a 40-track medium in drive B, with its media type
        Range a, b;
        const char* last_address;
    } cases[] = {
        {'0', 0, 0, false, {true, 0, 79}, {true, 0, 79}, "79101 "},
        {'1', 0, 0, false, {true, 0, 79}, {false, 0, 0}, "79101 "},
        {'2', 70, 70, false, {false, 0, 0}, {true, 70, 79}, "79101 "},
        // Drive B takes its own start track, and a 40-track medium there ends 40 tracks earlier: past it drive
        // A goes on alone.
        {'0', 0, 10, true, {true, 0, 79}, {true, 10, 39}, "79101 "},
        {'0', 75, 70, false, {true, 75, 79}, {true, 70, 79}, "79101 "},
    };
    for (const auto& c : cases) {
        Bench b;
        b.start_item(0x51, '0', false, true, [&](framework::ModelProgram& p) {
            b.set_record(p, var::kSelection, c.selection);
            b.set_record(p, var::kStartTrack, c.start_a);
            b.set_record(p, var::kStartTrack + 1, c.start_b);
            if (c.forty_track_b) {
                b.set_record(p, var::kMediaType + 1, 1);
                p.machine().floppy(1).insert(blank_medium(machine::FloppyType::K360));
            }
        });
        const std::string label = std::string(1, c.selection) + " " + std::to_string(c.start_a) + "/" +
                                  std::to_string(c.start_b);
        ASSERT_FALSE(b.session->ended()) << label << ": " << b.session->fault();
        const auto reads = b.calls_of(kRead);
        EXPECT_EQ(positions_of(reads), positions(c.a, c.b)) << label;
        for (const DiskCall& r : reads) {
            EXPECT_EQ(r.cl, 1) << label;
            EXPECT_EQ(r.al, r.dl == 1 && c.forty_track_b ? 9 : 18) << label;
        }
        EXPECT_TRUE(b.logged().empty()) << label;
        EXPECT_EQ(b.at(0, 18, 11), "COMPLETED  ") << label;
        EXPECT_EQ(b.at(6, 12, 6), c.last_address) << label;
    }
}

// The start-track question does not enforce its range: a start past the last track still reads its first
// position, which fails to seek there, and then the sub-test ends.
TEST(SequentialRead, AStartTrackPastTheLastOneReadsOnceAndFails)
{
    for (const std::uint8_t item : {std::uint8_t{0x51}, std::uint8_t{0x52}}) {
        SCOPED_TRACE(item);
        Bench b;
        b.start_item(item, '0', false, false, [&](framework::ModelProgram& p) {
            b.set_record(p, var::kSelection, '1');
            b.set_record(p, var::kStartTrack, 99);
        });
        ASSERT_FALSE(b.session->ended()) << b.session->fault();
        for (const DiskCall& c : b.calls_of(item == 0x51 ? kRead : kWrite)) EXPECT_EQ(c.ch, 99);
        ASSERT_FALSE(b.calls_of(item == 0x51 ? kRead : kWrite).empty());
        ASSERT_EQ(b.logged().size(), 1u);
        EXPECT_EQ(b.logged()[0].status, 0x40);
        EXPECT_EQ(b.at(0, 18, 11), "ABORTED    ");
    }
}

// The line test only checks that each drive reads: the first position of each, then the end.
TEST(SequentialRead, LineTestReadsOnePositionPerDrive)
{
    Bench b;
    b.start_item(0x51, '2');
    EXPECT_EQ(positions_of(b.calls_of(kRead)), (std::vector<Position>{{0, 0, 0}, {1, 0, 0}}));
}

// The pattern B5h ADh ADh over the track, the pass count in its first word.
TEST(SequentialReadWrite, LeavesThePatternOnEveryTrack)
{
    Bench b;
    b.start_item(0x52, '0', false, true, [&](framework::ModelProgram& p) {
        b.set_record(p, var::kSelection, '2');
        b.set_record(p, var::kStartTrack + 1, 78);
    });
    ASSERT_EQ(b.at(0, 18, 11), "COMPLETED  ");
    std::vector<std::uint8_t> track;
    for (unsigned s = 1; s <= 18; ++s) {
        const auto bytes = b.sector(1, 79, 1, s);
        track.insert(track.end(), bytes.begin(), bytes.end());
    }
    ASSERT_EQ(track.size(), 9216u);
    EXPECT_EQ(track[0], 0x00);
    EXPECT_EQ(track[1], 0x00);
    for (std::size_t i = 2; i < track.size(); ++i) {
        ASSERT_EQ(track[i], (i % 3 == 0) ? 0xB5 : 0xAD) << i;
    }
    // Below the start track nothing was touched.
    EXPECT_TRUE(all_of(b.sector(1, 77, 1, 1), 0xF6));
    EXPECT_EQ(b.calls_of(kWrite).size(), 4u);
    EXPECT_EQ(b.calls_of(kRead).size(), 4u);
}

// In the line test the programs with the rule read the whole disk from track 0 but write only from track 50,
// so the diagnostics floppy's files and log stay; the others test their range as always.
TEST(SequentialReadWrite, LineTestRule)
{
    const struct {
        const char* form;
        FloppyVariant variant;
        char mode;
        unsigned first_read, first_write;
    } cases[] = {
        {"rule, line test", generation4_form(), '2', 0, 50},
        {"rule, manual", generation4_form(), '0', 70, 70},
        {"no rule, line test", plain_generation4_form(), '2', 70, 70},
    };
    for (const auto& c : cases) {
        Bench b(c.variant);
        b.start_item(0x52, c.mode, false, true, [&](framework::ModelProgram& p) {
            b.set_record(p, var::kSelection, '1');
            b.set_record(p, var::kStartTrack, 70);
        });
        const auto reads = b.calls_of(kRead), writes = b.calls_of(kWrite);
        ASSERT_FALSE(reads.empty()) << c.form;
        ASSERT_FALSE(writes.empty()) << c.form;
        EXPECT_EQ(reads.front().ch, c.first_read) << c.form;
        EXPECT_EQ(writes.front().ch, c.first_write) << c.form;
        EXPECT_EQ(writes.back().ch, 79) << c.form;
        EXPECT_EQ(reads.size(), 2u * (80 - c.first_read)) << c.form;
        EXPECT_TRUE(b.logged().empty()) << c.form << ": " << b.logged().front();
    }
}

// A write buffer that changed under the transfer is reported before the track is read back.
TEST(SequentialReadWrite, DisturbedWriteBuffer)
{
    Bench b;
    b.after_call = [](framework::ModelProgram& p, const machine::Registers& in) {
        if (in.ah == kWrite && in.ch == 3) p.machine().memory().write16(std::uint32_t{in.es} << 4 | in.bx, 0x1234);
    };
    b.start_item(0x52, '0', false, true, [&](framework::ModelProgram& p) { b.set_record(p, var::kSelection, '1'); });
    EXPECT_EQ(b.at(7, 5, 30), "FDD - WRITE BUFFER ERROR      ");
    EXPECT_EQ(b.at(8, 55, 20), "[[ HALT OPERATION ]]");
    ASSERT_EQ(b.logged().size(), 1u);
    EXPECT_EQ(b.logged()[0], (Logged{0xEE, 0, 0, 3 | 1 << 8, 0, 0, false}));
    EXPECT_EQ(b.calls.back().ah, kWrite);
    EXPECT_EQ(b.calls.back().ch, 3);
}

// A drive whose write current fails leaves the old bytes: only the compare shows it, with the first differing
// bytes.
TEST(SequentialReadWrite, CompareErrorNamesTheBytes)
{
    machine::Profile profile = testkit::test_machine();
    profile.faults.push_back(machine::FloppyWriteFault{.drive = 1, .times = 0});
    Bench b(generation4_form(), profile);
    b.start_item(0x52, '0', false, true, [&](framework::ModelProgram& p) {
        b.set_record(p, var::kSelection, '2');
        b.set_record(p, var::kStartTrack + 1, 60);
    });
    EXPECT_EQ(b.at(7, 5, 30), "DATA COMPARE ERROR            ");
    ASSERT_EQ(b.logged().size(), 1u);
    // The pass count's word came first in the buffer; the blank medium still holds its format fill.
    EXPECT_EQ(b.logged()[0], (Logged{0xFF, 1, 0, 60 | 1 << 8, 0x00, 0xF6, false}));
}

} // namespace
} // namespace groups::floppy
