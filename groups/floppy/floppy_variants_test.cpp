// The named forms of the module, each on the same probes: whether it has the media check, waits out a disk
// change with a verify of drive A, shows the controller's result bytes on a failure, keeps the tracks below 50
// from writes in the line test, and takes zero draws as the whole range.
#include <gtest/gtest.h>

#include "groups/floppy/floppy_testing.h"

namespace groups::floppy {
namespace {

using namespace testing;

struct Form {
    const char* name;
    FloppyVariant variant;
    bool media_check;
    bool verifies_drive_a;
    bool fdc_status_line;
    bool line_test_rule;
    bool whole_range_draws;
};

const Form kForms[] = {
    {"generation 4", generation4_form(), true, true, false, true, false},
    {"first-sector check", first_sector_check_form(), true, true, false, true, false},
    {"whole-range draws", full_range_draw_form(), true, true, false, true, true},
    {"plain generation 4", plain_generation4_form(), true, true, false, false, false},
    {"80-track", eighty_track_form(), true, true, false, false, false},
    {"generation 3", generation3_form(), false, false, true, false, false},
};

TEST(FloppyForms, MediaCheckAndDiskChangeWait)
{
    for (const Form& f : kForms) {
        Bench b(f.variant);
        b.start_item(0x56);
        EXPECT_EQ(b.session->screen().line(12).rfind("Set 2HD[1.44MB]media!", 0) == 0, f.media_check) << f.name;
        EXPECT_EQ(!b.calls_of(kVerify).empty(), f.verifies_drive_a) << f.name;
        if (!f.media_check) {
            EXPECT_EQ(b.at(0, 18, 11), "COMPLETED  ") << f.name;
        }
    }
}

TEST(FloppyForms, ControllerStatusLine)
{
    machine::Profile profile = testkit::test_machine();
    profile.faults.push_back(
        machine::FloppyBadSectorFault{.drive = 1, .cylinder = 4, .head = 0, .sector = 3, .status = 0x10, .times = 0});
    for (const Form& f : kForms) {
        Bench b(f.variant, profile);
        b.start_item(0x51, '0', false, true, [&](framework::ModelProgram& p) { b.set_record(p, var::kSelection, '2'); });
        ASSERT_EQ(b.at(7, 5, 30), "FDD - CRC ERROR               ") << f.name;
        const std::string line = b.session->screen().line(24);
        if (!f.fdc_status_line) {
            EXPECT_EQ(line.find("FDC status"), std::string::npos) << f.name;
            continue;
        }
        std::string expected = "FDC status = ";
        for (std::uint16_t i = 0; i < 7; ++i) {
            static const char digits[] = "0123456789ABCDEF";
            const std::uint8_t v = b.session->peek(0x40, 0x42 + i);
            expected += digits[v >> 4];
            expected += digits[v & 0x0F];
        }
        EXPECT_EQ(line.substr(0, expected.size()), expected) << f.name;
        // ST0 names drive B, the abnormal end, and head 0; ST1 and ST2 the data error.
        EXPECT_EQ(line.substr(13, 6), "412020") << f.name;
    }
}

TEST(FloppyForms, LineTestWritesAndWholeRangeDraws)
{
    for (const Form& f : kForms) {
        Bench lined(f.variant);
        lined.start_item(0x52, '2', false, true, [&](framework::ModelProgram& p) {
            lined.set_record(p, var::kSelection, '1');
            lined.set_record(p, var::kStartTrack, 75);
        });
        const auto writes = lined.calls_of(kWrite);
        ASSERT_FALSE(writes.empty()) << f.name;
        EXPECT_EQ(writes.front().ch, f.line_test_rule ? 50 : 75) << f.name;

        Bench drawn(f.variant);
        drawn.start_item(0x53, '0', false, true, [&](framework::ModelProgram& p) {
            p.machine().floppy(0).insert(blank_medium(machine::FloppyType::K720));
            drawn.set_record(p, var::kSelection, '1');
            drawn.set_record(p, var::kSectors, 0);
            drawn.set_record(p, var::kMediaType, 0);
        });
        bool beyond_the_first_sector = false;
        for (const DiskCall& w : drawn.calls_of(kWrite)) beyond_the_first_sector = beyond_the_first_sector || w.cl > 1;
        EXPECT_EQ(beyond_the_first_sector, f.whole_range_draws) << f.name;
    }
}

} // namespace
} // namespace groups::floppy
