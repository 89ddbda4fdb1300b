// HURVEL's FLOPPY DISK TEST from its menus on faulty machines: each fault is caught by the sub-test that meets
// it, with its message, HALT OPERATION and the record handed to the error log; a sector that fails once is
// only logged.
#include <gtest/gtest.h>

#include "groups/floppy/floppy_testing.h"

namespace groups::floppy {
namespace {

using namespace testing;

struct FaultCase {
    const char* name;
    std::function<void(machine::Profile&)> fault;
    // The operator's hand at the drives before the test (a medium taken out or swapped).
    std::function<void(machine::Machine&)> drives;
    int subtest;
    const char* message; // nullptr: no halt
    Logged record;
};

TEST(FloppyFaults, EachFaultCaughtWithItsMessageAndRecord)
{
    const FaultCase cases[] = {
        {"bad sector",
         [](machine::Profile& p) {
             p.faults.push_back(machine::FloppyBadSectorFault{
                 .drive = 1, .cylinder = 3, .head = 1, .sector = 5, .status = 0x10, .times = 0});
         },
         {}, 1, "FDD - CRC ERROR               ", {0x10, 1, 1, 3 | 1 << 8, 0, 0, false}},
        {"seek error",
         [](machine::Profile& p) {
             p.faults.push_back(machine::FloppySeekErrorFault{.drive = 0, .cylinder = 40, .times = 0});
         },
         {}, 1, "FDD - SEEK ERROR              ", {0x40, 0, 0, 40 | 1 << 8, 0, 0, false}},
        {"write protected", [](machine::Profile& p) { p.floppy[1].write_protected = true; }, {}, 2,
         "FDD - WRITE PROTECTED         ", {0x03, 1, 0, 0 | 1 << 8, 0, 0, false}},
        {"no medium", {}, [](machine::Machine& m) { m.floppy(1).eject(); }, 1, "FDD - TIME OUT ERROR          ",
         {0x80, 1, 0, 0 | 1 << 8, 0, 0, false}},
        {"medium of another type", {},
         [](machine::Machine& m) { m.floppy(1).insert(blank_medium(machine::FloppyType::K720)); }, 1,
         "FDD - ADDRESS MARK NOT FOUND  ", {0x02, 1, 0, 0 | 1 << 8, 0, 0, false}},
        {"fails once",
         [](machine::Profile& p) {
             p.faults.push_back(machine::FloppyBadSectorFault{
                 .drive = 0, .cylinder = 50, .head = 0, .sector = 2, .status = 0x10, .times = 1});
         },
         {}, 1, nullptr, {0x10, 0, 0, 50 | 1 << 8, 0, 0, true}},
    };
    for (const FaultCase& c : cases) {
        machine::Profile profile = testkit::test_machine();
        if (c.fault) c.fault(profile);
        Bench b(generation4_form(), profile);
        b.start_from_menus();
        if (c.drives) c.drives(b.session->machine());
        b.choose('0', "", c.subtest);
        ASSERT_FALSE(b.session->ended()) << c.name << ": " << b.session->fault();
        ASSERT_EQ(b.logged().size(), 1u) << c.name;
        EXPECT_EQ(b.logged()[0], c.record) << c.name;
        if (c.message) {
            EXPECT_EQ(b.at(7, 5, 30), c.message) << c.name;
            EXPECT_EQ(b.at(8, 55, 20), "[[ HALT OPERATION ]]") << c.name;
            EXPECT_EQ(b.at(4, 35, 5), "00001") << c.name;
            b.keys({0x0231});
            EXPECT_TRUE(b.shows("SUB-TEST MENU :")) << c.name;
        } else {
            EXPECT_EQ(b.at(0, 18, 11), "COMPLETED  ") << c.name;
            EXPECT_EQ(b.at(4, 35, 5), "00000") << c.name;
            EXPECT_FALSE(b.shows("[[ HALT OPERATION ]]")) << c.name;
        }
    }
}

// What the operator reads of a failing request, in the status box and in the error log's line: the drive, the
// track and head of the request with its first sector (a whole track is read from sector 1, the failing sector
// is not searched for), its status and its data. A retry record names the request that failed first.
TEST(FloppyFaults, TheBoxAndTheLogNameTheFailingRequest)
{
    const struct {
        const char* name;
        machine::Fault fault;
        int subtest;
        const char* address; // track, head, sector: the status box's ADDRESS
        const char* status;  // the unit and the status code, as the box's STATUS shows them
        const char* data;    // WRITE DATA, READ DATA
        bool retry;
    } cases[] = {
        {"bad sector in drive B", machine::FloppyBadSectorFault{.drive = 1, .cylinder = 10, .head = 0, .sector = 5},
         1, "10001 ", "210", "0000", false},
        {"write fault in drive B: the compare's first bytes", machine::FloppyWriteFault{.drive = 1}, 2, "00001 ",
         "2FF", "00F6", false},
        {"a sector of drive A that fails once", machine::FloppyBadSectorFault{.drive = 0, .cylinder = 50, .head = 1,
                                                                              .sector = 2, .times = 1},
         1, "50101 ", "110", "0000", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bench b(generation4_form(), testkit::with_faults({c.fault}));
        b.start_from_menus();
        b.choose('0', "", c.subtest);
        if (!c.retry) {
            ASSERT_TRUE(b.halted());
            EXPECT_EQ(b.at(6, 12, 6), c.address);
            EXPECT_EQ(b.at(6, 35, 3), c.status);
            EXPECT_EQ(b.at(5, 12, 2) + b.at(5, 35, 2), c.data);
            EXPECT_EQ(b.at(0, 37, 3), c.status) << "the test code's unit and status";
        }
        const std::vector<std::string> lines = b.log_lines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].substr(16, 4), std::string(c.retry ? "R" : " ") + c.status) << lines[0];
        EXPECT_EQ(lines[0].substr(21, 6), c.address) << lines[0];
        EXPECT_EQ(lines[0].substr(30, 2) + lines[0].substr(33, 2), c.data) << lines[0];
    }
}

// In the line test each record goes to the `FloppyLog` on the diagnostics floppy at once (drive A, track 39,
// head 1, sectors 1 to 8), so a power cycle of the machine under test keeps it.
TEST(FloppyFaults, LineTestRecordsReachTheFloppyLog)
{
    for (const std::uint16_t times : {std::uint16_t{0}, std::uint16_t{1}}) {
        machine::Profile profile = testkit::test_machine();
        profile.faults.push_back(machine::FloppyBadSectorFault{
            .drive = 1, .cylinder = 0, .head = 0, .sector = 4, .status = 0x10, .times = times});
        Bench b(generation4_form(), profile);
        b.start_item(0x51, '2');
        ASSERT_FALSE(b.session->ended()) << b.session->fault();
        ASSERT_EQ(b.logged().size(), 1u) << times;
        std::string log;
        for (unsigned s = 1; s <= 8; ++s) {
            const auto bytes = b.sector(0, 39, 1, s);
            log.append(bytes.begin(), bytes.end());
        }
        ASSERT_EQ(log.size(), 4096u);
        EXPECT_EQ(log.substr(6, 6), "ERRORS") << times;
        const std::string record = log.substr(40, 70);
        EXPECT_NE(record.find("FDD"), std::string::npos) << record;
        EXPECT_EQ(record.substr(17, 3), "210") << record;
        EXPECT_EQ(record.substr(21, 6), "00001 ") << "the failing request: track 0, head 0, from sector 1";
        EXPECT_NE(record.find("FDD - CRC ERROR"), std::string::npos) << record;
        EXPECT_EQ(record.find('R') != std::string::npos && times == 1, times == 1) << record;
    }
}

} // namespace
} // namespace groups::floppy
