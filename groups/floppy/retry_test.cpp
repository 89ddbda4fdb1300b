// The retry rule of every read and write: a failure is tried again after a reset and the media type, up to the
// retry count; a success after retries is only logged, as a retry record with the first failure's status; a
// failure with no retry left halts the test, and the operator's answer decides where it goes on.
#include <gtest/gtest.h>

#include "groups/floppy/floppy_testing.h"

namespace groups::floppy {
namespace {

using namespace testing;

constexpr std::uint8_t kCrcError = 0x10;
// Past the program's own files on the diagnostics floppy, which DOS reads at the start.
constexpr std::uint8_t kTrack = 60;

machine::Profile failing_sector(std::uint16_t times)
{
    machine::Profile profile = testkit::test_machine();
    profile.faults.push_back(machine::FloppyBadSectorFault{
        .drive = 0, .cylinder = kTrack, .head = 1, .sector = 5, .status = kCrcError, .times = times});
    return profile;
}

// The calls from the first read of the failing track and head on.
std::vector<DiskCall> at_failing_track(const Bench& b)
{
    std::vector<DiskCall> out;
    bool seen = false;
    for (const DiskCall& c : b.calls) {
        seen = seen || (c.ah == kRead && c.ch == kTrack && c.dh == 1);
        if (seen) out.push_back(c);
    }
    return out;
}

TEST(RetryRule, RetriesUpToTheCount)
{
    const struct {
        std::uint8_t retry_count;
        std::uint16_t failures;
        std::size_t tries;
        bool hard_error;
    } cases[] = {
        {3, 1, 2, false}, {3, 3, 4, false}, {1, 1, 2, false},
        {3, 4, 4, true},  {0, 1, 1, true},
    };
    for (const auto& c : cases) {
        Bench b(generation4_form(), failing_sector(c.failures));
        b.start_item(0x51, '0', false, true, [&](framework::ModelProgram& p) {
            b.set_record(p, var::kSelection, '1');
            b.set_record(p, var::kRetryCount, c.retry_count);
        });
        const std::string label = std::to_string(c.retry_count) + "/" + std::to_string(c.failures);
        const auto calls = at_failing_track(b);
        ASSERT_GE(calls.size(), c.tries) << label;
        // Each failed try is followed by a reset and the media type (2HD) before the next one.
        std::size_t reads = 0;
        for (std::size_t i = 0; i < calls.size() && reads < c.tries; ++i) {
            if (calls[i].ah != kRead) continue;
            EXPECT_EQ(calls[i].ch, kTrack) << label;
            ++reads;
            const bool failed = reads <= c.failures;
            EXPECT_EQ(calls[i].status, failed ? kCrcError : 0) << label << " try " << reads;
            if (failed) {
                ASSERT_LT(i + 2, calls.size()) << label;
                EXPECT_EQ(calls[i + 1].ah, kReset) << label;
                EXPECT_EQ(calls[i + 2].ah, 0x17) << label;
                EXPECT_EQ(calls[i + 2].al, 3) << label;
            }
        }
        EXPECT_EQ(reads, c.tries) << label;
        ASSERT_EQ(b.logged().size(), 1u) << label;
        EXPECT_EQ(b.logged()[0], (Logged{kCrcError, 0, 1, kTrack | 1 << 8, 0, 0, !c.hard_error})) << label;
        if (c.hard_error) {
            EXPECT_EQ(b.at(7, 5, 30), "FDD - CRC ERROR               ") << label;
            EXPECT_EQ(b.at(8, 55, 20), "[[ HALT OPERATION ]]") << label;
        } else {
            // Logged and gone on: the rest of the range read, nothing counted.
            EXPECT_EQ(b.at(0, 18, 11), "COMPLETED  ") << label;
            EXPECT_EQ(b.at(4, 35, 5), "00000") << label;
            EXPECT_EQ(b.calls_of(kRead).back().ch, 79) << label;
        }
    }
}

TEST(RetryRule, HaltOperationAnswers)
{
    Bench b(generation4_form(), failing_sector(0));
    b.start_item(0x51, '0', false, true, [&](framework::ModelProgram& p) {
        b.set_record(p, var::kSelection, '1');
        b.set_record(p, var::kRetryCount, 1);
    });
    ASSERT_EQ(b.at(8, 55, 20), "[[ HALT OPERATION ]]");
    const auto failing_reads = [&] {
        std::size_t n = 0;
        for (const DiskCall& c : b.calls_of(kRead)) n += c.ch == kTrack && c.dh == 1;
        return n;
    };
    EXPECT_EQ(failing_reads(), 2u);
    // Retry: the same track and head again, with the retry count again.
    b.keys({0x0433});
    EXPECT_EQ(failing_reads(), 4u);
    EXPECT_EQ(b.at(8, 55, 20), "[[ HALT OPERATION ]]");
    EXPECT_EQ(b.at(4, 35, 5), "00002");
    // Continue: on with the next position to the end of the range; the run counts as aborted.
    b.keys({0x0332});
    EXPECT_EQ(failing_reads(), 4u);
    EXPECT_EQ(b.calls_of(kRead).back().ch, 79);
    EXPECT_EQ(b.at(0, 18, 11), "ABORTED    ");
    EXPECT_EQ(b.logged().size(), 2u);
}

TEST(RetryRule, TestEndGoesBackToTheSubTestMenu)
{
    Bench b(generation4_form(), failing_sector(0));
    b.start_item(0x51);
    b.keys({0x0231});
    EXPECT_TRUE(b.shows("SUB-TEST MENU :"));
    EXPECT_TRUE(b.shows("01 - Sequential read"));
}

} // namespace
} // namespace groups::floppy
