// HURVEL's HARD DISK TEST on faulty machines, as a technician meets each fault: from the menus the sub-test
// that meets it halts with its message and its record in the error log, which LOG UTILITIES writes to the
// diagnostics floppy; the line test writes its floppy log itself. A sector marked bad passes without a word.
#include <gtest/gtest.h>

#include "groups/harddisk/harddisk_testing.h"
#include "models/HURVEL/hurvel.h"

namespace groups::harddisk {
namespace {

using namespace testing;

constexpr std::size_t kLogHeader = 40, kRecord = 70;

struct HurvelBench : Bench {
    explicit HurvelBench(std::vector<machine::Fault> faults, machine::Profile p = models::hurvel::default_machine())
        : Bench(models::hurvel::model(), testkit::with_faults(std::move(faults), std::move(p)))
    {
    }
};

struct FaultCase {
    const char* name;
    std::vector<machine::Fault> faults;
    int subtest;
    std::vector<std::string> answers; // the sub-test's own questions
    const char* message;              // nullptr: the run completes
    const char* log_line;             // the record from its unit on: unit, status, address, data, HSTS
};

TEST(HardDiskFaults, EachFaultCaughtWithItsScreenRecordAndFloppyLog)
{
    using machine::HardDiskBadSectorFault;
    const FaultCase cases[] = {
        {"a sector not found",
         {HardDiskBadSectorFault{.drive = 0, .cylinder = 100, .head = 2, .sector = 7, .status = 0x04}}, 1, {},
         "HDD - RECORD NOT FOUND ERROR  ", "104 01000207 00 00 5110 HDD - RECORD NOT FOUND ERROR"},
        {"an unreadable sector",
         {HardDiskBadSectorFault{.drive = 0, .cylinder = 100, .head = 2, .sector = 7, .status = 0x10}}, 1, {},
         "HDD - ECC ERROR               ", "110 01000207 00 00 5140 HDD - ECC ERROR"},
        {"a sector the ECC corrects at every read",
         {HardDiskBadSectorFault{.drive = 0, .cylinder = 100, .head = 2, .sector = 7, .status = 0x11}}, 1, {},
         // DRDY, DSC, CORR, and the index mark passing as the status was read
         "HDD - ECC RECOVER ENABLE      ", "111 01000201 00 00 5600 HDD - ECC RECOVER ENABLE"},
        {"a cylinder that answers for another",
         {machine::HardDiskAliasFault{.drive = 0, .cylinder = 300, .alias_of = 44}}, 2, {"1"},
         // the reads all succeeded: no controller bytes
         "DATA COMPARE ERROR            ", "1FF 00440001 00 01 0000 DATA COMPARE ERROR"},
        {"a sector marked bad",
         {HardDiskBadSectorFault{.drive = 0, .cylinder = 100, .head = 2, .sector = 7, .status = 0x0A}}, 1, {}, nullptr,
         nullptr},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.name);
        HurvelBench b(c.faults);
        b.start_from_menus();
        b.choose(c.subtest);
        for (const std::string& a : c.answers) b.answer(a);
        ASSERT_FALSE(b.session->ended()) << b.session->fault();
        if (!c.message) {
            EXPECT_EQ(b.run_state(), "COMPLETED  ");
            EXPECT_TRUE(b.log_lines().empty());
            continue;
        }
        ASSERT_TRUE(b.halted());
        EXPECT_EQ(b.message(), c.message);
        const std::vector<std::string> lines = b.log_lines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].substr(17, std::string(c.log_line).size()), c.log_line) << lines[0];
        // 1 ends the test; from TASK SELECT, LOG UTILITIES and 7:FD Log Write.
        b.keys({'1', keys::kEsc, keys::kEsc, keys::kDown, keys::kDown, keys::kDown, keys::kDown, keys::kEnter, '7'});
        const std::string log = b.floppy_log(79);
        ASSERT_EQ(log.size(), 4096u);
        EXPECT_EQ(log.substr(0, 12), "00001 ERRORS");
        EXPECT_EQ(log.substr(kLogHeader, kRecord), lines[0]);
    }
}

// The line test times every read: a drive that takes a second for every sector is too slow for "DEFTM=". The
// record goes to the floppy log at once (cylinder 39 in the line test).
TEST(HardDiskFaults, ASlowDriveInTheLineTest)
{
    HurvelBench b({machine::HardDiskSlowAccessFault{.drive = 0, .delay_ms = 1000}});
    b.start_item(0x81, '2', false, true);
    ASSERT_TRUE(b.halted());
    EXPECT_EQ(b.message(), "HDD - ACCESS TIME ERROR       ");
    const std::vector<std::string> lines = b.log_lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].substr(4, 6), "HDD01R");
    EXPECT_EQ(lines[0].substr(17, 17), "1EE 00000001 01 3") << lines[0];
    const std::string log = b.floppy_log(39);
    EXPECT_EQ(log.substr(0, 12), "00001 ERRORS");
    EXPECT_EQ(log.substr(kLogHeader, kRecord), lines[0]);
}

// Without a hard disk the line test passes the group over; from the menus the BIOS's answer is the error.
TEST(HardDiskFaults, NoHardDisk)
{
    machine::Profile p = models::hurvel::default_machine();
    p.hard_disk[0].present = false;
    HurvelBench line({}, p);
    line.start_item(0x81, '2', false, true);
    EXPECT_TRUE(line.log_lines().empty());
    EXPECT_EQ(line.floppy_log(39).find("HDD"), std::string::npos);

    HurvelBench manual({}, p);
    manual.start_from_menus();
    manual.choose(1);
    ASSERT_TRUE(manual.halted());
    EXPECT_EQ(manual.message(), "HDD - BAD COMMAND ERROR       ");
    ASSERT_EQ(manual.log_lines().size(), 1u);
    EXPECT_EQ(manual.log_lines()[0].substr(17, 12), "101 00000001") << manual.log_lines()[0];
}

} // namespace
} // namespace groups::harddisk
