/*
 * Drives the floppy copy through its keyboard dialogue and compares the diskettes byte for byte. A
 * session is started, its media are changed as the case needs, and it runs until the program waits
 * for a key; the key then decides the outcome. The first test covers a full copy, and the table
 * covers refusals and device errors with their exit codes and messages.
 */
#include "machine/standins/floppy_copy.h"

#include <gtest/gtest.h>

#include "machine/disk/disk_image.h"
#include "machine/disk/floppy_drive.h"
#include "machine/standins/standin_testing.h"

namespace machine::standins {
namespace {

using namespace machine::standins::testing;

// The 5Ah fill stands for old data on the target, which a complete copy has to replace.
std::unique_ptr<DiskImage> used_medium(FloppyType type) { return DiskImage::blank(*DiskImage::floppy_geometry(type), 0x5A); }

TEST(FloppyCopy, TheTargetBecomesTheSourceSectorForSector)
{
    Started seen;
    auto s = start("MEKROL", seen);
    // The medium goes in before the session runs, so it is in place when the program probes drive
    // B.
    s->machine().floppy(1).insert(used_medium(FloppyType::M1_44));
    s->run_until_idle();
    EXPECT_TRUE(s->screen().contains("Press Enter to copy, Esc to stop."));
    press(*s, keys::kEnter);
    ASSERT_TRUE(s->ended()) << s->fault();
    EXPECT_EQ(seen.exit_code(), exit_code::kDone);
    // The progress line counts cylinders from 0, so the last of 80 is shown as 79.
    EXPECT_TRUE(s->screen().contains("Copying cylinder 79 of 80  (100%)"));
    EXPECT_TRUE(s->screen().contains("Copy complete."));
    const std::vector<std::uint8_t> target = s->floppy_bytes(1);
    // 80 cylinders * 2 heads * 18 sectors * 512 bytes.
    EXPECT_EQ(target.size(), 1474560u);
    EXPECT_TRUE(target == s->floppy_bytes(0));
}

TEST(FloppyCopy, RefusedAndFailedCopies)
{
    // `machine` alters the profile before the session is built from it, while `host` handles the
    // diskettes of a session already started. Either may be null when a case needs no such change.
    struct Case {
        const char* name;
        std::uint16_t key;
        std::function<void(Profile&)> machine;
        std::function<void(testkit::Session&)> host;
        std::uint8_t exit;
        const char* message;
    };
    const Case cases[] = {
        {"Esc", keys::kEsc, nullptr, nullptr, exit_code::kRefused, "Nothing was copied."},
        {"another size in B", keys::kEnter, nullptr,
         [](testkit::Session& s) { s.machine().floppy(1).insert(used_medium(FloppyType::K720)); }, exit_code::kRefused,
         "The diskettes are not of the same size: 1.44 MB in drive A, 720 KB in drive B."},
        {"no diskette in B", keys::kEnter, nullptr, [](testkit::Session& s) { s.machine().floppy(1).eject(); },
         exit_code::kDeviceFailed, "Drive B is not ready: no diskette in it."},
        {"B write protected", keys::kEnter, [](Profile& p) { p.floppy[1].write_protected = true; }, nullptr,
         exit_code::kDeviceFailed, "The diskette in drive B is write protected."},
        {"a bad sector on A", keys::kEnter,
         [](Profile& p) { p.faults.push_back(FloppyBadSectorFault{.drive = 0, .cylinder = 10, .head = 1, .sector = 7}); },
         nullptr, exit_code::kDeviceFailed, "Copy stopped: drive A, cylinder 10, head 1 cannot be read (status 10h)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Profile p;
        if (c.machine) c.machine(p);
        Started seen;
        auto s = start("MEKROL", seen, p);
        if (c.host) c.host(*s);
        s->run_until_idle();
        // Taken after the host's change and before the key, so the comparison below sees just what
        // the program did.
        const std::vector<std::uint8_t> before = s->floppy_bytes(1);
        press(*s, c.key);
        ASSERT_TRUE(s->ended()) << s->fault();
        EXPECT_EQ(seen.exit_code(), c.exit);
        EXPECT_TRUE(s->screen().contains(c.message)) << s->screen().text();
        EXPECT_FALSE(s->screen().contains("Copy complete."));
        // The comparison is confined to refusals because a device failure may come midway: with
        // the bad sector on cylinder 10 of A, cylinders 0 to 9 have already been written to B.
        if (c.exit == exit_code::kRefused) {
            EXPECT_TRUE(s->floppy_bytes(1) == before) << "nothing written";
        }
    }
}

} // namespace
} // namespace machine::standins
