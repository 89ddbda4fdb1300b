// The diskette step and its retry rule over a bare machine (its firmware and nothing of a program's frame), as
// the programs without the module frame make them.
#include "groups/floppy/diskette_request.h"

#include <gtest/gtest.h>

#include <vector>

#include "machine/disk/disk_image.h"
#include "machine/disk/floppy_drive.h"
#include "machine/profile/fault.h"
#include "testkit/session.h"

namespace groups::floppy {
namespace {

constexpr std::uint8_t kRead = 0x02, kCrcError = 0x10;
constexpr machine::CodeAddress kBuffer{0x2000, 0x0000};

// Drive B with a blank 1.44 MB medium whose sector at track 10, head 0, sector 5 fails `times` times.
machine::Profile failing_sector(std::uint16_t times)
{
    machine::Profile p;
    p.faults.push_back(machine::FloppyBadSectorFault{
        .drive = 1, .cylinder = 10, .head = 0, .sector = 5, .status = kCrcError, .times = times});
    return p;
}

struct Tried {
    RetriedRequest outcome;
    std::vector<std::uint8_t> tries; // the status of each try
};

// A fresh 1.44 MB medium in drive B, its disk change waited out as the group init does.
void insert_medium(machine::Machine& m)
{
    m.floppy(1).insert(machine::DiskImage::blank(*machine::DiskImage::floppy_geometry(machine::FloppyType::M1_44)));
    for (int i = 0; i < 4 && set_media_type(m, 1, 3) == 0x06; ++i) {}
}

// A whole track of drive B, from sector 1, under the rule with `retries`.
Tried read_track(const machine::Profile& profile, std::uint8_t retries, std::uint8_t track)
{
    Tried t;
    testkit::Session s(profile, [&](machine::Machine& m) {
        insert_medium(m);
        const DisketteRequest r{.function = kRead, .drive = 1, .track = track, .head = 0, .sector = 1, .count = 18,
                                .buffer = kBuffer};
        t.outcome = request_with_retries(m, r, retries, 3, nullptr, [&t](std::uint8_t st) { t.tries.push_back(st); });
        return 0;
    });
    s.run_until_idle();
    return t;
}

TEST(DisketteRequest, TheRetryRuleOverABareMachine)
{
    const struct {
        const char* what;
        std::uint16_t failures; // of the sector; 0: for good
        std::uint8_t retries, track;
        std::uint8_t status, first;
        bool retried;
        std::size_t tries;
    } cases[] = {
        {"a good track", 0, 3, 11, 0x00, 0x00, false, 1},
        {"fails once, overcome by a retry", 1, 3, 10, 0x00, kCrcError, true, 2},
        {"fails for good: every retry used", 0, 3, 10, kCrcError, kCrcError, true, 4},
        {"no retries: the first failure is the outcome", 0, 0, 10, kCrcError, kCrcError, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Tried t = read_track(failing_sector(c.failures), c.retries, c.track);
        EXPECT_EQ(t.outcome.status, c.status);
        EXPECT_EQ(t.outcome.first_failure, c.first);
        EXPECT_EQ(t.outcome.retried, c.retried);
        EXPECT_EQ(t.tries.size(), c.tries);
    }
}

// The parameter table carries the request's sectors and gap during the call only.
TEST(DisketteRequest, ThePatchHoldsForTheCallOnly)
{
    std::vector<std::uint8_t> during, after;
    testkit::Session s([&](machine::Machine& m) {
        insert_medium(m);
        const machine::CodeAddress table = m.vector(0x1E);
        const std::uint8_t sectors = m.read8(table.segment, static_cast<std::uint16_t>(table.offset + 4));
        const std::uint8_t gap = m.read8(table.segment, static_cast<std::uint16_t>(table.offset + 7));
        const machine::CodeAddress bios = m.vector(0x13);
        const machine::CodeAddress watch{0x0000, 0x04F0};
        m.code().map(watch, "table watch", [&](machine::Registers& r) {
            during = {m.read8(table.segment, static_cast<std::uint16_t>(table.offset + 4)),
                      m.read8(table.segment, static_cast<std::uint16_t>(table.offset + 7))};
            m.call(bios, r, "INT 13H");
        });
        m.set_vector(0x13, watch);
        const TablePatch patch{.table = table, .sectors = 15, .gap = 0x54, .saved_sectors = sectors, .saved_gap = gap};
        diskette_call(m, {.function = kRead, .drive = 1, .sector = 1, .count = 1, .buffer = kBuffer}, &patch);
        after = {m.read8(table.segment, static_cast<std::uint16_t>(table.offset + 4)),
                 m.read8(table.segment, static_cast<std::uint16_t>(table.offset + 7))};
        m.set_vector(0x13, bios);
        EXPECT_EQ(after, (std::vector<std::uint8_t>{sectors, gap}));
        return 0;
    });
    s.run_until_idle();
    EXPECT_EQ(during, (std::vector<std::uint8_t>{15, 0x54}));
}

} // namespace
} // namespace groups::floppy
