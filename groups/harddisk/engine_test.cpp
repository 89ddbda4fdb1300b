// The request engine as the operator meets it: a failure that a retry overcomes is only logged, a hard error
// names its failing sector, a sector or track marked bad is passed over, the controller's bytes reach the log
// and the detail line, and the firmware's own retries take what they can before the module sees anything.
#include <gtest/gtest.h>

#include "groups/harddisk/harddisk_testing.h"

namespace groups::harddisk {
namespace {

using namespace testing;

machine::HardDiskBadSectorFault bad(std::uint8_t status, std::uint16_t times = 0)
{
    return {.drive = 0, .cylinder = 10, .head = 2, .sector = 5, .status = status, .times = times};
}

// What one run of a sub-test from the menus left: the records, the state of the run and the log's lines.
struct Case {
    const char* name;
    machine::Fault fault;
    int subtest;
    Options options;
    std::vector<Logged> records;
    const char* message; // nullptr: the run completes
};

TEST(HardDiskEngine, EachOutcomeOfARequest)
{
    const Options no_firmware_retry{.firmware_retry = '2'};
    const Case cases[] = {
        {"an ECC error that a retry overcomes: a retry record, then the compare", bad(0x10, 1), 4,
         no_firmware_retry, {{0x10, 0x80, 2, address(10, 1), 0, 0, true}}, nullptr},
        {"the same error the firmware's retries overcome: nothing to see", bad(0x10, 1), 4, {}, {}, nullptr},
        {"a corrected read is retried and logged as 11h", bad(0x11, 1), 1, no_firmware_retry,
         {{0x11, 0x80, 2, address(10, 1), 0, 0, true}}, nullptr},
        {"an ECC error for good: the failing sector searched", bad(0x10), 1, {},
         {{0x10, 0x80, 2, address(10, 5), 0, 0, false}}, "HDD - ECC ERROR               "},
        {"a record not found for good", bad(0x04), 4, {}, {{0x04, 0x80, 2, address(10, 5), 0, 0, false}},
         "HDD - RECORD NOT FOUND ERROR  "},
        {"a corrected read every time is an error of its own", bad(0x11), 1, {},
         {{0x11, 0x80, 2, address(10, 1), 0, 0, false}}, "HDD - ECC RECOVER ENABLE      "},
        {"a sector marked bad is passed over", bad(0x0A), 4, {}, {}, nullptr},
        {"a track marked bad is passed over", machine::HardDiskBadTrackFault{.drive = 0, .cylinder = 10, .head = 2},
         4, {}, {}, nullptr},
        {"a write fault", machine::HardDiskWriteFault{.drive = 0}, 9, {}, {{0xCC, 0x80, 0, address(0, 1), 0, 0, false}},
         "HDD - WRITE FAULT             "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bench b(generation4_form(), testkit::with_faults({c.fault}));
        b.start_from_menus();
        b.choose(c.subtest, c.options);
        if (c.subtest == 9) b.answer("");
        ASSERT_FALSE(b.session->ended()) << b.session->fault();
        EXPECT_EQ(b.logged(), c.records);
        if (c.message) {
            ASSERT_TRUE(b.halted());
            EXPECT_EQ(b.message(), c.message);
            EXPECT_EQ(b.at(4, 35, 5), "00001");
        } else {
            EXPECT_EQ(b.run_state(), "COMPLETED  ");
            EXPECT_EQ(b.at(4, 35, 5), "00000");
        }
    }
}

// The log's line names the request: R or W after the sub-test, the unit and status, cylinder, head and
// sector, and the controller's status and error bytes after the data (HSTS).
TEST(HardDiskEngine, TheLogLineNamesTheFailingRequest)
{
    Bench b(generation4_form(), testkit::with_faults({bad(0x10)}));
    b.start_from_menus();
    b.choose(1);
    ASSERT_TRUE(b.halted());
    EXPECT_EQ(b.address_field(), "00100205");
    EXPECT_EQ(b.at(6, 35, 3), "110");
    const std::vector<std::string> lines = b.log_lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].substr(4, 6), "HDD01R") << lines[0];
    EXPECT_EQ(lines[0].substr(16, 13), " 110 00100205") << lines[0];
    EXPECT_EQ(lines[0].substr(36, 4), "5140") << "DRDY, DSC and ERR; UNC";
    EXPECT_NE(lines[0].find("HDD - ECC ERROR"), std::string::npos) << lines[0];
    // The error stub reset the drive after the failing-sector search's single-sector reads.
    const auto reads = b.calls_of(kRead);
    ASSERT_GE(reads.size(), 5u);
    for (unsigned s = 1; s <= 5; ++s) {
        const DiskCall& r = reads[reads.size() - 6 + s];
        EXPECT_EQ(r.sector(), s);
        EXPECT_EQ(r.al, 1);
    }
    EXPECT_EQ(b.calls.back().ah, kReset);
}

TEST(HardDiskEngine, ContinueGoesOnAfterTheFailingPosition)
{
    Bench b(generation4_form(), testkit::with_faults({bad(0x10)}));
    b.start_from_menus();
    b.choose(1);
    ASSERT_TRUE(b.halted());
    const std::size_t before = b.calls_of(kRead).size();
    b.keys({'2'});
    const auto reads = b.calls_of(kRead);
    ASSERT_GT(reads.size(), before);
    EXPECT_EQ(reads[before].cylinder(), 10u);
    EXPECT_EQ(reads[before].dh, 3) << "the next track";
    EXPECT_TRUE(b.halted()) << "the backward sweep meets it again";
    b.keys({'2'});
    EXPECT_EQ(b.run_state(), "ABORTED    ") << "errors were counted";
    EXPECT_EQ(b.at(4, 35, 5), "00002");
}

TEST(HardDiskEngine, RetryStartsThePositionAgain)
{
    // The first read and its three retries fail, and the failing-sector search's read of sector 5.
    Bench b(generation4_form(), testkit::with_faults({bad(0x10, 5)}));
    b.start_from_menus();
    b.choose(1, {.firmware_retry = '2'});
    ASSERT_TRUE(b.halted());
    EXPECT_EQ(b.address_field(), "00100205");
    const std::size_t before = b.calls_of(kRead).size();
    b.keys({'3'});
    const DiskCall again = b.calls_of(kRead).at(before);
    EXPECT_EQ(again.cylinder(), 10u);
    EXPECT_EQ(again.dh, 2);
    EXPECT_EQ(again.al, 17) << "the whole track";
    EXPECT_EQ(b.run_state(), "ABORTED    ") << "the fault is spent by the time Retry reads the track again";
    EXPECT_FALSE(b.halted());
    EXPECT_EQ(b.logged().size(), 1u);
}

// With no retry left the first failure is the error. A sector that fails only once reads in the failing-sector
// search, which then names the sector after the last one it tried.
TEST(HardDiskEngine, ARetryCountOfZero)
{
    Bench b(generation4_form(), testkit::with_faults({bad(0x10, 1)}));
    b.start_from_menus();
    b.keys({keys::kEnter});
    for (int i = 0; i < 11; ++i) b.keys({keys::kDown});
    b.keys({keys::kEnter});
    b.answer("0");
    b.keys({keys::kEsc});
    b.choose(1, {.firmware_retry = '2'});
    ASSERT_TRUE(b.halted());
    EXPECT_EQ(b.logged(), (std::vector<Logged>{{0x10, 0x80, 2, address(10, 18), 0, 0, false}}));
    EXPECT_TRUE(b.calls_of(kReset).size() == 1) << "the error stub's reset alone";
}

TEST(HardDiskEngine, TheDetailLineShowsTheControllerBytes)
{
    Bench b(generation4_form(), testkit::with_faults({bad(0x04)}));
    b.start_from_menus();
    b.choose(1, {.detail = '2'});
    ASSERT_TRUE(b.halted());
    EXPECT_EQ(b.at(6, 43, 17), "HDC status = 5110") << "DRDY, DSC and ERR; IDNF";
    Bench quiet(generation4_form(), testkit::with_faults({bad(0x04)}));
    quiet.start_from_menus();
    quiet.choose(1);
    ASSERT_TRUE(quiet.halted());
    EXPECT_EQ(quiet.at(6, 43, 17), std::string(17, ' '));
}

// A request that ends with its status 0 while the controller still asks for data left words behind: 08h.
TEST(HardDiskEngine, DataLeftBehindIsAnOverrun)
{
    Bench b;
    b.start_from_menus();
    b.answer_call = [&b](const machine::Registers& r) -> std::optional<std::uint8_t> {
        if (r.ah != kRead || r.ch != 3) return std::nullopt;
        // A read of two sectors begun behind the BIOS's back, the first sector waiting.
        machine::Machine& m = b.machine();
        m.out8(0x1F6, 0xA0);
        m.out8(0x1F2, 2);
        m.out8(0x1F3, 1);
        m.out8(0x1F4, 0);
        m.out8(0x1F5, 0);
        m.out8(0x1F7, 0x20);
        while (m.in8(0x3F6) & 0x80) m.wait(machine::kMillisecond);
        return 0;
    };
    b.choose(1);
    ASSERT_TRUE(b.halted());
    EXPECT_EQ(b.message(), "HDD - OVERRUN ERROR (DRQ ON)  ");
    EXPECT_EQ(b.address_field(), "00030001");
}

} // namespace
} // namespace groups::harddisk
