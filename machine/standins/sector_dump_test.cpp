/*
 * Runs NOSVREL in a simulated machine, typing a drive, addresses and keys as an operator would,
 * and compares screen rows with text built from the floppy's own bytes. start() has a parent
 * program load it by EXEC and records what the parent saw in a Started, which must outlive the
 * session because the parent writes to it by reference. enter() and press() run the machine until
 * it waits again, so the screen can be read straight after them. The exit code means something
 * only once the run has ended, since the parent fetches it after the EXEC.
 */
#include "machine/standins/sector_dump.h"

#include <gtest/gtest.h>

#include "machine/disk/floppy_drive.h"
#include "machine/standins/standin_testing.h"

namespace machine::standins {
namespace {

using namespace machine::standins::testing;

// Refusals and the range message appear on the address line's row too. The dump takes the 16 rows
// below it, 6 to 21, clear of the key help on row 23.
constexpr int kAddressRow = 5;
constexpr int kFirstDataRow = 6;

// Row `r` of the dump as the operator reads it: the offset, then 32 bytes in groups of four.
std::string expected_row(const std::vector<std::uint8_t>& sector, int r)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    // Three hex digits are enough for 512 bytes: row 15 starts at 480, which gives 1E0.
    std::string line = {kHex[r * 32 >> 8], kHex[r * 32 >> 4 & 0xF], kHex[r * 32 & 0xF], ' '};
    for (int i = 0; i < 32; ++i) {
        // True for i = 0 as well, so two blanks part the offset from the first byte. A row comes
        // to 4 + 8 + 64 = 76 characters, within the screen's 79.
        if (i % 4 == 0) line += ' ';
        const std::uint8_t b = sector[static_cast<std::size_t>(r * 32 + i)];
        line += {kHex[b >> 4], kHex[b & 0xF]};
    }
    return line;
}

// The expected bytes come from the medium in drive A, not from the program, so a right address
// line over the wrong sector's data still fails.
void expect_sector_shown(testkit::Session& s, unsigned c, unsigned h, unsigned sector)
{
    EXPECT_EQ(row(s, kAddressRow), "Drive A   cylinder " + std::to_string(c) + "   head " +
                                                           std::to_string(h) + "   sector " + std::to_string(sector));
    const std::vector<std::uint8_t> bytes = s.floppy_sector(0, c, h, sector);
    for (int r = 0; r < 16; ++r) EXPECT_EQ(row(s, kFirstDataRow + r), expected_row(bytes, r)) << r;
}

TEST(SectorDump, ShowsTheTypedSectorAndStepsRoundTheMedium)
{
    Started seen;
    auto s = start("NOSVREL", seen);
    s->run_until_idle();
    enter(*s, "A");
    enter(*s, "0 0 1");
    expect_sector_shown(*s, 0, 0, 1);
    EXPECT_EQ(row(*s, 23), "Right/PgDn next sector   Left/PgUp previous sector   Enter another   Esc end")
        << "the keys' line, whole within the screen's width";

    // `c`, `h` and `sector` say where the dump must stand after `key`, not what was typed. The
    // sector moves fastest, then the head, then the cylinder.
    struct Case {
        const char* typed;
        std::uint16_t key;
        unsigned c, h, sector;
    };
    const Case cases[] = {
        {"0 0 17", keys::kRight, 0, 0, 18},
        {"0 0 18", keys::kRight, 0, 1, 1},    // on to the other side
        {"0,1,18", key::kPageDown, 1, 0, 1},  // on to the next cylinder
        {"5 1 3", key::kPageUp, 5, 1, 2},
        {"1 0 1", keys::kLeft, 0, 1, 18},
        {"0 0 1", keys::kLeft, 79, 1, 18},    // round the medium's end, both ways
        {"79 1 18", keys::kRight, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Leaves the dump of the case before (0 0 1 for the first one) for the address prompt; the
        // typed digits need that prompt to be open.
        press(*s, keys::kEnter);
        enter(*s, c.typed);
        press(*s, c.key);
        expect_sector_shown(*s, c.c, c.h, c.sector);
    }
    press(*s, keys::kEsc);
    ASSERT_TRUE(s->ended()) << s->fault();
    EXPECT_EQ(seen.exit_code(), exit_code::kDone);
}

TEST(SectorDump, AddressesOffTheMediumAreAskedAgainAndAnEmptyOneEnds)
{
    Started seen;
    auto s = start("NOSVREL", seen);
    s->run_until_idle();
    enter(*s, "a");
    // A refusal leaves the prompt open, so the next address follows with no key in between. The
    // first four break a range by one, the rest have the wrong count of numbers, a letter or a
    // sign.
    for (const char* typed : {"80 0 1", "0 2 1", "0 0 0", "0 0 19", "1 2", "1 2 3 4", "x 0 1", "-1 0 1"}) {
        SCOPED_TRACE(typed);
        enter(*s, typed);
        EXPECT_FALSE(s->ended());
        EXPECT_EQ(row(*s, kAddressRow), "This medium has cylinders 0-79, heads 0-1, sectors 1-18.");
    }
    enter(*s, "");
    ASSERT_TRUE(s->ended()) << s->fault();
    EXPECT_EQ(seen.exit_code(), exit_code::kDone);
}

TEST(SectorDump, AnUnreadableSectorAndMissingMedia)
{
    {
        Profile p;
        p.faults.push_back(FloppyBadSectorFault{.drive = 0, .cylinder = 3, .head = 0, .sector = 4, .status = 0x10});
        Started seen;
        auto s = start("NOSVREL", seen, p);
        s->run_until_idle();
        enter(*s, "A");
        enter(*s, "3 0 4");
        EXPECT_EQ(row(*s, kFirstDataRow), "The sector cannot be read (status 10h).");
        EXPECT_EQ(row(*s, kFirstDataRow + 1), "");
        // A failed read keeps its place: Right goes on from 3 0 4 to 3 0 5.
        press(*s, keys::kRight);
        expect_sector_shown(*s, 3, 0, 5);
    }
    struct Case {
        const char* drive;
        std::uint8_t exit;
        const char* message;
    };
    for (const Case& c : {Case{"B", exit_code::kDeviceFailed, "Drive B is not ready: no diskette in it."},
                          Case{"C", exit_code::kRefused, "No drive chosen."}}) {
        SCOPED_TRACE(c.drive);
        Started seen;
        auto s = start("NOSVREL", seen);
        // Emptied before the program gets to run. B is a valid choice whose device then fails (2),
        // while C is turned down as a choice (1).
        s->machine().floppy(1).eject();
        s->run_until_idle();
        enter(*s, c.drive);
        ASSERT_TRUE(s->ended()) << s->fault();
        EXPECT_EQ(seen.exit_code(), c.exit);
        EXPECT_EQ(row(*s, kAddressRow), c.message);
    }
}

} // namespace
} // namespace machine::standins
