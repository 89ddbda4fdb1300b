// LOG UTILITIES keys 6 and 7: the log on the floppy in drive A, read back after a power cycle, refused when it is
// not this program's, and the floppy's failures.
#include <gtest/gtest.h>

#include <algorithm>

#include "framework/errorlog/log_testing.h"
#include "machine/disk/disk_image.h"
#include "machine/disk/floppy_drive.h"

namespace framework::errorlog {
namespace {

using testing::LogRun;

// The eight sectors of the floppy log on `cylinder`, as the medium holds them.
std::string floppy_log(LogRun& r, unsigned cylinder = 79)
{
    std::string bytes;
    for (unsigned s = 1; s <= 8; ++s) {
        const std::vector<std::uint8_t> sector = r.session().floppy_sector(0, cylinder, 1, s);
        bytes.append(sector.begin(), sector.end());
    }
    return bytes;
}

void put_floppy_log(LogRun& r, const std::string& bytes, unsigned cylinder = 79)
{
    machine::DiskImage* medium = r.session().machine().floppy(0).medium();
    const std::vector<std::uint8_t> data(bytes.begin(), bytes.end());
    medium->write(medium->lba(cylinder, 1, 1), data);
}

// The viewer over `errors` hard errors.
LogRun viewer(int errors, machine::Profile profile = testing::log_test_machine())
{
    return LogRun(testing::log_test_model(), std::move(profile), [errors](ModelProgram& p) {
        clear_log(p);
        testing::log_errors(p, errors);
        run_log_utilities(p);
    });
}

std::vector<std::string> screen_lines(LogRun& r)
{
    std::vector<std::string> lines;
    for (int row = 0; row < 25; ++row) lines.push_back(r.line(row));
    return lines;
}

// Key 7 writes the log's 4096 bytes to head 1, sectors 1 to 8 of the last cylinder of a 1.44 MB medium; after a
// power cycle the program, started afresh with an empty log, reads it back with key 6 and shows the same page.
TEST(FloppyLog, WrittenAndReadBackAfterPowerCycle)
{
    int runs = 0;
    LogRun r(testing::log_test_model(), testing::log_test_machine(), [&runs](ModelProgram& p) {
        clear_log(p);
        if (runs++ == 0) testing::log_errors(p, 21);
        run_log_utilities(p);
    });
    r.press({'1'}); // the key draws the first page again
    r.press({'7'});
    EXPECT_EQ(r.session().floppy_sector(0, 79, 1, 1).size(), 512u);
    EXPECT_EQ(floppy_log(r), r.log_image());
    EXPECT_EQ(floppy_log(r).substr(0, kHeaderSize), r.header_bytes(0, kHeaderSize));
    EXPECT_EQ(r.at(0, 4, 12), "00021 ERRORS");
    const std::vector<std::string> written = screen_lines(r);

    r.session().runner().power_cycle();
    ASSERT_EQ(runs, 2);
    EXPECT_EQ(r.at(0, 4, 12), "00000 ERRORS");
    EXPECT_EQ(r.line(3), std::string(80, ' '));
    r.press({'6'});
    EXPECT_EQ(screen_lines(r), written);
    EXPECT_EQ(r.header_word(kRecordCount), 21);
}

// A floppy without this program's log, or with counts it cannot hold, leaves the counters as they are and an
// empty record area; one at the edges of the ranges is taken.
TEST(FloppyLog, ForeignLogsAreRefused)
{
    const struct {
        const char* what;
        std::uint16_t at;
        std::uint8_t value;
        bool accepted;
    } cases[] = {
        {"blank floppy", 0, 0, false},     {"other word", kHeaderWord + 4, 'S', false},
        {"58 records", kRecordCount, 58, false}, {"room for 56", kMaxRecords, 56, false},
        {"function 6", kLineTestFunction, 6, false}, {"57 records", kRecordCount, 57, true},
        {"function 5", kLineTestFunction, 5, true},
    };
    for (const auto& c : cases) {
        LogRun r(testing::log_test_model(), testing::log_test_machine(), [](ModelProgram& p) {
            clear_log(p);
            testing::log_errors(p, 2);
            write_floppy_log(p);
            clear_log(p);
            testing::log_errors(p, 1);
            run_log_utilities(p);
        });
        std::string on_floppy = floppy_log(r);
        if (std::string(c.what) == "blank floppy") on_floppy.assign(kFloppyLogBytes, '\0');
        else on_floppy[c.at] = static_cast<char>(c.value);
        put_floppy_log(r, on_floppy);
        const std::string header_before = r.header_bytes(0, kHeaderSize);
        r.press({'6'});
        if (c.accepted) {
            EXPECT_EQ(r.header_bytes(0, kHeaderSize), on_floppy.substr(0, kHeaderSize)) << c.what;
            EXPECT_EQ(r.log_image(), on_floppy) << c.what;
            EXPECT_EQ(r.at(4, 0, 3), "002") << c.what;
        } else {
            EXPECT_EQ(r.header_bytes(0, kHeaderSize), header_before) << c.what;
            EXPECT_EQ(r.log_text(r.places().first_slot, kRecordArea), std::string(kRecordArea, ' ')) << c.what;
            EXPECT_EQ(r.at(0, 4, 12), "00001 ERRORS") << c.what;
            EXPECT_EQ(r.line(3), std::string(80, ' ')) << c.what;
        }
    }
}

// A write-protected floppy: the notice with status 03, the log in memory as it was, the viewer going on.
TEST(FloppyLog, WriteProtectedMedium)
{
    machine::Profile profile = testing::log_test_machine();
    profile.floppy[0].write_protected = true;
    LogRun r = viewer(2, profile);
    const auto memory_log = [&r] { return r.log_text(r.places().first_slot, kRecordArea) + r.header_bytes(0, kHeaderSize); };
    const std::string before = memory_log();
    const std::string on_floppy = floppy_log(r);
    r.session().press('7');
    const std::string row = r.notice();
    EXPECT_EQ(row, "*** FD ERROR !!! *** ( 03 )");
    EXPECT_EQ(r.session().screen().attribute(12, 10), 0x70);
    r.session().run_until_idle();
    EXPECT_EQ(memory_log(), before);
    EXPECT_EQ(floppy_log(r), on_floppy);
    EXPECT_EQ(r.at(3, 0, 3), "001");
    r.press({'3'});
    EXPECT_TRUE(r.done());
}

// A read that fails after some of its sectors leaves the log in memory exactly as it was.
TEST(FloppyLog, FailedReadChangesNothing)
{
    machine::Profile profile = testing::log_test_machine();
    profile.faults.push_back(machine::FloppyBadSectorFault{.cylinder = 79, .head = 1, .sector = 5, .status = 0x10});
    LogRun r = viewer(3, profile);
    const std::string before = r.log_image() + r.log_text(r.places().first_slot, kRecordArea) +
                               r.header_bytes(0, kHeaderSize);
    r.session().press('6');
    EXPECT_EQ(r.notice(), "*** FD ERROR !!! *** ( 10 )");
    r.session().run_until_idle();
    EXPECT_EQ(r.log_image() + r.log_text(r.places().first_slot, kRecordArea) + r.header_bytes(0, kHeaderSize),
              before);
    EXPECT_EQ(r.at(5, 0, 3), "003");
}

// A disk change is detected and the transfer repeated a few times; a drive that never stops reporting it gets
// the notice with status 06.
TEST(FloppyLog, DiskChangedIsRepeatedAFewTimes)
{
    const struct {
        std::uint16_t changes; // 0: every time
        bool written;
    } cases[] = {{3, true}, {0, false}};
    for (const auto& c : cases) {
        machine::Profile profile = testing::log_test_machine();
        profile.faults.push_back(machine::FloppyBadSectorFault{
            .cylinder = 79, .head = 1, .sector = 1, .status = machine::diskette_status::kMediaChanged,
            .times = c.changes});
        LogRun r = viewer(1, profile);
        r.session().press('7');
        const std::string row = r.notice();
        r.session().run_until_idle();
        if (c.written) {
            EXPECT_EQ(row, "") << c.changes;
            EXPECT_EQ(floppy_log(r), r.log_image()) << c.changes;
        } else {
            EXPECT_EQ(row, "*** FD ERROR !!! *** ( 06 )") << c.changes;
            EXPECT_NE(floppy_log(r).substr(0, 12), "00001 ERRORS");
        }
        EXPECT_FALSE(r.done());
        EXPECT_EQ(r.at(0, 4, 12), "00001 ERRORS");
    }
}

// The cylinder by run mode, drive A's media type and the program's rule.
TEST(FloppyLog, Cylinder)
{
    const struct {
        LogCylinder rule;
        std::uint8_t line_test_cylinder;
        char mode;
        std::uint8_t media;
        unsigned cylinder;
    } cases[] = {
        {LogCylinder::LastOrLineTest, 39, '0', 3, 79}, {LogCylinder::LastOrLineTest, 39, '2', 3, 39},
        {LogCylinder::LastOrLineTest, 39, '0', 1, 39}, {LogCylinder::LastOrLineTest, 39, '2', 2, 39},
        {LogCylinder::LastOrLineTest, 39, '0', 0, 79}, {LogCylinder::LastOrLineTest, 29, '2', 0, 29},
        {LogCylinder::LastOrLineTest, 29, '3', 3, 79}, {LogCylinder::LastOrLineTest, 29, '2', 1, 39},
        {LogCylinder::HeaderByte, 39, '0', 3, 70},     {LogCylinder::HeaderByte, 39, '2', 2, 39},
        {LogCylinder::HeaderByteAlways, 39, '0', 1, 70}, {LogCylinder::TwoHeaderBytes, 39, '2', 3, 70},
        {LogCylinder::TwoHeaderBytes, 39, '0', 1, 75},
    };
    for (const auto& c : cases) {
        ModelData model = testing::log_test_model();
        model.variants.log_cylinder = c.rule;
        model.variants.log_line_test_cylinder = c.line_test_cylinder;
        // The start and end tracks, then the log's two cylinder bytes.
        for (HeaderField& f : model.header) {
            if (f.slot != HeaderSlot::FddStartEnd) continue;
            f.value.push_back(70);
            f.value.push_back(75);
            f.size = 24;
        }
        LogRun r(model, testing::log_test_machine(), [&c](ModelProgram& p) {
            clear_log(p);
            p.header(HeaderSlot::Type).set_byte(0, static_cast<std::uint8_t>(c.mode));
            p.header(HeaderSlot::Fdd).set_byte(unit::kFddMediaType, c.media);
            write_floppy_log(p);
        });
        const std::vector<std::uint8_t> sector = r.session().floppy_sector(0, c.cylinder, 1, 1);
        ASSERT_EQ(sector.size(), 512u);
        EXPECT_EQ(std::string(sector.begin(), sector.begin() + 12), "00000 ERRORS")
            << static_cast<int>(c.rule) << " " << c.mode << " " << int(c.media);
    }
}

} // namespace
} // namespace framework::errorlog
