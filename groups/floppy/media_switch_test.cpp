// Drive A's recording mode follows the first tested drive's medium at the start of each sequential sub-test; a
// drive B request carries its own medium's bytes in the diskette parameter table, and in the generation-3
// form every request does.
#include <gtest/gtest.h>

#include "machine/devices/cmos_rtc.h"
#include "groups/floppy/floppy_testing.h"

namespace groups::floppy {
namespace {

using namespace testing;

std::vector<std::uint8_t> table_at_0522(Bench& b)
{
    std::vector<std::uint8_t> out;
    for (const std::uint16_t at : {4, 5, 7, 11, 12}) out.push_back(b.session->peek(0x0000, 0x0522 + at));
    return out;
}

TEST(MediaSwitch, DriveAFollowsTheFirstDrivesMedium)
{
    const struct {
        const char* name;
        machine::FloppyType medium;
        std::uint8_t media_type, sectors;
        std::vector<std::uint8_t> table; // sectors, gap, format gap, last track, data rate
        int maker_mode;                  // AL of the AH=70h call, -1: none
        std::uint8_t media_call;         // AL of the AH=17h call
        bool cmos_step;
    } cases[] = {
        {"1.44 MB", machine::FloppyType::M1_44, 3, 18, {18, 0x1B, 0x6C, 79, 0x00}, 1, 3, true},
        {"1.20 MB", machine::FloppyType::M1_2, 3, 15, {15, 0x1B, 0x54, 79, 0x00}, 0, 3, false},
        {"720 KB", machine::FloppyType::K720, 0, 9, {9, 0x2A, 0x50, 79, 0x80}, -1, 1, false},
    };
    for (const auto& c : cases) {
        Bench b;
        std::uint8_t cmos_before = 0;
        b.start_item(0x51, '0', false, true, [&](framework::ModelProgram& p) {
            p.machine().floppy(0).insert(blank_medium(c.medium));
            b.set_record(p, var::kSelection, '1');
            b.set_record(p, var::kStartTrack, 79);
            b.set_record(p, var::kMediaType, c.media_type);
            b.set_record(p, var::kSectors2hd, c.sectors);
            p.machine().cmos().set_byte(0x3E, 0x5A);
            cmos_before = p.machine().cmos().byte(0x3E);
            p.machine().ports().set_tracing(true);
        });
        ASSERT_EQ(b.at(0, 18, 11), "COMPLETED  ") << c.name << ": " << (b.logged().empty() ? 0 : b.logged()[0].status);
        EXPECT_EQ(table_at_0522(b), c.table) << c.name;
        // The switch: a reset, the maker's floppy mode where the mode needs it and the media type, then the
        // sub-test's own reset before its first read.
        std::vector<DiskCall> before_read;
        for (const DiskCall& call : b.calls) {
            if (call.ah == kRead) break;
            before_read.push_back(call);
        }
        std::vector<std::pair<int, int>> expected = {{kReset, -1}};
        if (c.maker_mode >= 0) expected.emplace_back(0x70, c.maker_mode);
        expected.emplace_back(0x17, c.media_call);
        expected.emplace_back(kReset, -1);
        ASSERT_GE(before_read.size(), expected.size()) << c.name;
        std::vector<std::pair<int, int>> got;
        for (std::size_t i = before_read.size() - expected.size(); i < before_read.size(); ++i) {
            EXPECT_EQ(before_read[i].dl, 0) << c.name;
            got.emplace_back(before_read[i].ah, before_read[i].ah == kReset ? -1 : before_read[i].al);
        }
        EXPECT_EQ(got, expected) << c.name;
        // CMOS register 3Eh holds 80h for the 1.44 MB switch and its own value again after it.
        std::vector<std::uint8_t> written_3e;
        bool at_3e = false;
        for (const machine::PortAccess& a : b.session->port_trace()) {
            if (a.write && a.port == 0x70) at_3e = (a.value & 0x7F) == 0x3E;
            if (a.write && a.port == 0x71 && at_3e) written_3e.push_back(static_cast<std::uint8_t>(a.value));
        }
        const std::vector<std::uint8_t> step{0x80, cmos_before};
        EXPECT_EQ(written_3e, c.cmos_step ? step : std::vector<std::uint8_t>{}) << c.name;
    }
}

// The parameter table's sectors-per-track and format-gap bytes during each read: a drive B request gets drive
// B's medium; drive A keeps what its mode switch wrote, unless the form patches every request.
TEST(MediaSwitch, ParameterTablePerRequest)
{
    const struct {
        const char* name;
        FloppyVariant variant;
        machine::FloppyType medium_a, medium_b;
        std::uint8_t type_a, type_b;
        std::pair<std::uint8_t, std::uint8_t> during_a, during_b;
    } cases[] = {
        {"generation 4", generation4_form(), machine::FloppyType::M1_44, machine::FloppyType::K720, 3, 0,
         {18, 0x6C}, {9, 0x50}},
        // Drive B's request puts back the table as the init found it (1.44 MB): drive A's next one still has its
        // own medium's bytes.
        {"generation 3", generation3_form(), machine::FloppyType::K720, machine::FloppyType::M1_44, 0, 3,
         {9, 0x50}, {18, 0x6C}},
    };
    for (const auto& c : cases) {
        Bench b(c.variant);
        b.start_item(0x51, '0', false, true, [&](framework::ModelProgram& p) {
            p.machine().floppy(0).insert(blank_medium(c.medium_a));
            p.machine().floppy(1).insert(blank_medium(c.medium_b));
            b.set_record(p, var::kMediaType, c.type_a);
            b.set_record(p, var::kMediaType + 1, c.type_b);
            b.set_record(p, var::kStartTrack, 79);
            b.set_record(p, var::kStartTrack + 1, 79);
        });
        ASSERT_EQ(b.at(0, 18, 11), "COMPLETED  ") << c.name;
        const auto reads = b.calls_of(kRead);
        ASSERT_EQ(reads.size(), 4u) << c.name;
        for (const DiskCall& r : reads) {
            const auto during = std::make_pair(r.table_sectors, r.table_gap);
            EXPECT_EQ(during, r.dl == 0 ? c.during_a : c.during_b) << c.name << " drive " << int(r.dl);
        }
    }
}

} // namespace
} // namespace groups::floppy
