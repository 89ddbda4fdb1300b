// The group init on every entry: the ranges it takes from the media types and the run mode, the geometry it
// shows, the retry count it hands over, and the wait for a disk change that a stuck change line cannot hold up.
#include <gtest/gtest.h>

#include "groups/floppy/floppy_testing.h"

namespace groups::floppy {
namespace {

using namespace testing;

// An item past the sub-test table: the handler runs the init and ends.
constexpr std::uint8_t kInitOnly = 0x5F;

struct Drives {
    std::uint8_t media_a, media_b, start_a, start_b;
};

struct Ranges {
    std::uint8_t spt_a, spt_b, start_a, start_b, end_a, end_b;
    friend bool operator==(const Ranges&, const Ranges&) = default;
};

std::ostream& operator<<(std::ostream& os, const Ranges& r)
{
    return os << "{spt " << int(r.spt_a) << "/" << int(r.spt_b) << " start " << int(r.start_a) << "/"
              << int(r.start_b) << " end " << int(r.end_a) << "/" << int(r.end_b) << "}";
}

TEST(GroupInit, RangesFromTheMediaAndTheRunMode)
{
    const struct {
        const char* name;
        FloppyVariant variant;
        char run_mode;
        char selection;
        std::uint8_t last_track;
        Drives drives;
        Ranges expected;
    } cases[] = {
        {"2HD", generation4_form(), '0', '0', 79, {3, 3, 0, 0}, {18, 18, 0, 0, 79, 79}},
        {"2DD in A", generation4_form(), '0', '0', 79, {0, 3, 0, 0}, {9, 18, 0, 0, 79, 79}},
        {"2D in A", generation4_form(), '0', '0', 79, {1, 3, 5, 5}, {9, 18, 5, 5, 39, 79}},
        {"2D in an untested B", generation4_form(), '0', '1', 79, {3, 2, 0, 0}, {18, 9, 0, 0, 79, 79}},
        // The PCB test ends a track early; a 2D drive tests one track 40 below its own start, the other drive
        // keeps its own.
        {"PCB 2HD", generation4_form(), '3', '0', 79, {3, 3, 78, 78}, {18, 18, 78, 78, 78, 78}},
        {"PCB 2D in A", generation4_form(), '3', '0', 79, {2, 3, 78, 70}, {9, 18, 38, 70, 38, 78}},
        {"PCB 2D in B", generation4_form(), '3', '0', 79, {3, 1, 60, 78}, {18, 9, 60, 38, 78, 38}},
        // Below track 40 the rule stops at track 0 instead of wrapping round.
        {"PCB 2D low start", generation4_form(), '3', '0', 79, {1, 3, 20, 20}, {9, 18, 0, 20, 0, 78}},
        {"2D short range", generation4_form(), '0', '0', 30, {1, 1, 0, 0}, {9, 9, 0, 0, 0, 0}},
        {"80-track PCB 2D", eighty_track_form(), '3', '0', 79, {1, 3, 78, 78}, {9, 18, 78, 78, 79, 79}},
    };
    for (const auto& c : cases) {
        Bench b(c.variant);
        b.start_item(kInitOnly, '0', false, true, [&](framework::ModelProgram& p) {
            p.sys().set_byte(sys::kRunModeCopy, static_cast<std::uint8_t>(c.run_mode));
            b.set_record(p, var::kSelection, c.selection);
            b.set_record(p, var::kLastTrack, c.last_track);
            b.set_record(p, var::kRetryCount, 7);
            b.set_record(p, var::kMediaType, c.drives.media_a);
            b.set_record(p, var::kMediaType + 1, c.drives.media_b);
            b.set_record(p, var::kStartTrack, c.drives.start_a);
            b.set_record(p, var::kStartTrack + 1, c.drives.start_b);
        });
        ASSERT_FALSE(b.session->ended()) << c.name << ": " << b.session->fault();
        const Ranges got{b.variable(var::kDriveSectors),  b.variable(var::kDriveSectors + 1),
                         b.variable(var::kStartTrack),    b.variable(var::kStartTrack + 1),
                         b.variable(var::kEndTrack),      b.variable(var::kEndTrack + 1)};
        EXPECT_EQ(got, c.expected) << c.name;
        EXPECT_EQ(b.session->peek(b.program->segment(), b.program->layout().sys_parameter + sys::kRetryCount), 7)
            << c.name;
    }
}

// The panel of the tested drives' geometry, as it stands while a sub-test asks its first question.
TEST(GroupInit, GeometryPanel)
{
    const struct {
        char selection;
        std::uint8_t media_b;
        const char* a[4];
        const char* b[4];
    } cases[] = {
        {'0', 3,
         {"-- [ drive = A ] --", "   [Track ] = 79", "   [ Head ] = 01", "   [Sector] = 18"},
         {"-- [ drive = B ] --", "   [Track ] = 79", "   [ Head ] = 01", "   [Sector] = 18"}},
        {'0', 1,
         {"-- [ drive = A ] --", "   [Track ] = 79", "   [ Head ] = 01", "   [Sector] = 18"},
         {"-- [ drive = B ] --", "   [Track ] = 39", "   [ Head ] = 01", "   [Sector] = 09"}},
        {'1', 3, {"-- [ drive = A ] --", "   [Track ] = 79", "   [ Head ] = 01", "   [Sector] = 18"}, {}},
        {'2', 3, {}, {"-- [ drive = B ] --", "   [Track ] = 79", "   [ Head ] = 01", "   [Sector] = 18"}},
    };
    for (const auto& c : cases) {
        Bench b;
        b.start_item(0x54, '0', false, true, [&](framework::ModelProgram& p) {
            b.set_record(p, var::kSelection, c.selection);
            b.set_record(p, var::kMediaType + 1, c.media_b);
        });
        ASSERT_EQ(b.at(13, 0, 15), "  TEST DATA ?? ") << c.selection;
        for (int row = 0; row < 4; ++row) {
            EXPECT_EQ(b.at(21 + row, 60, 19), std::string(c.a[row] ? c.a[row] : "").append(19, ' ').substr(0, 19))
                << c.selection << " row " << row;
            EXPECT_EQ(b.at(21 + row, 40, 19), std::string(c.b[row] ? c.b[row] : "").append(19, ' ').substr(0, 19))
                << c.selection << " row " << row;
        }
    }
}

// A disk change is waited out at the init; a change line that never settles (a stuck line, an open door the
// BIOS reports as changed) used to hold the init for good: now it is reported as the medium removed, and Retry
// runs the init again.
TEST(GroupInit, DiskChangeWait)
{
    const struct {
        const char* name;
        FloppyVariant variant;
        std::uint8_t changed_ah;   // the function that keeps answering 06h
        std::uint8_t changed_drive;
        int changes;               // how often it answers 06h (-1: always)
        bool removed;
        std::size_t verifies;
    } cases[] = {
        {"one change on A", generation4_form(), kVerify, 0, 1, false, 2},
        {"stuck line on A", generation4_form(), kVerify, 0, -1, true, 5},
        {"stuck line on B", generation4_form(), 0x17, 1, -1, true, 1},
        {"media type form", generation3_form(), 0x17, 0, -1, true, 0},
    };
    for (const auto& c : cases) {
        Bench b(c.variant);
        int left = c.changes;
        b.answer_call = [&](const machine::Registers& r) -> std::optional<std::uint8_t> {
            if (r.ah != c.changed_ah || r.dl != c.changed_drive || left == 0) return std::nullopt;
            if (left > 0) --left;
            return kDiskChanged;
        };
        b.start_item(0x51, '0', false, true, [&](framework::ModelProgram& p) {
            b.set_record(p, var::kStartTrack, 79);
            b.set_record(p, var::kStartTrack + 1, 79);
        });
        ASSERT_FALSE(b.session->ended()) << c.name << ": " << b.session->fault();
        EXPECT_EQ(b.calls_of(kVerify).size(), c.verifies) << c.name;
        if (!c.removed) {
            EXPECT_EQ(b.at(0, 18, 11), "COMPLETED  ") << c.name;
            continue;
        }
        EXPECT_EQ(b.at(7, 5, 30), "FDD - MEDIA REMOVED           ") << c.name;
        EXPECT_EQ(b.at(8, 55, 20), "[[ HALT OPERATION ]]") << c.name;
        ASSERT_EQ(b.logged().size(), 1u) << c.name;
        EXPECT_EQ(b.logged()[0], (Logged{kDiskChanged, c.changed_drive, 0, 0 | 1 << 8, 0, 0, false})) << c.name;
        EXPECT_TRUE(b.calls_of(kRead).empty()) << c.name;
        // Retry runs the init again; once the line settles the sub-test runs.
        left = 0;
        b.keys({0x0433});
        EXPECT_EQ(b.at(0, 18, 11), "ABORTED    ") << c.name;
        EXPECT_EQ(b.calls_of(kRead).size(), 4u) << c.name;
    }
}

} // namespace
} // namespace groups::floppy
