#include "machine/dos/dos.h"

#include <gtest/gtest.h>

#include "machine/core/signals.h"
#include "machine/dos/dos_testing.h"
#include "machine/profile/profile.h"
#include "testkit/session.h"

namespace machine::dos {
namespace {

using namespace machine::dos::testing;

// Runs `body` as a program of its own and returns once it ended.
void run_program(const Profile& profile, const Main& body)
{
    const ProgramRegistry programs = registry({program("P", body)});
    testkit::Session s(profile, programs, "P");
    s.run_until_idle();
    ASSERT_TRUE(s.ended()) << s.fault();
    EXPECT_EQ(s.fault(), "");
}

TEST(DosServices, VersionAndCountryComeFromTheProfile)
{
    struct Case {
        const char* toml;
        std::uint16_t ax_version;
        std::uint16_t country;
    };
    const Case cases[] = {
        {"", 0x0005, 1},
        {"[dos]\nversion = \"3.30\"\ncountry = 81\n", 0x1E03, 81},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.toml);
        Profile p;
        apply_profile_text(p, c.toml, "test.toml");
        Registers version, country;
        run_program(p, [&](Machine& m, Registers& entry) {
            version = dos(m, [](Registers& r) { r.ah = 0x30; });
            country = dos(m, [&](Registers& r) {
                r.ax = 0x3800;
                r.ds = static_cast<std::uint16_t>(entry.ds + kScratch);
                r.dx = 0;
            });
        });
        EXPECT_EQ(version.ax, c.ax_version);
        EXPECT_EQ(country.bx, c.country);
        EXPECT_FALSE(country.cf());
    }
}

TEST(DosServices, ProfileKeysOfTheDosSection)
{
    struct Case {
        const char* toml;
        const char* message;
    };
    const Case cases[] = {
        {"[dos]\nversion = \"4.00\"\n", "dos.version"},
        {"[dos]\ncountry = 0\n", "dos.country"},
        {"[dos]\ncountry = 1000\n", "dos.country"},
        {"[dos]\ncodepage = 437\n", "dos.codepage"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.toml);
        Profile p;
        try {
            apply_profile_text(p, c.toml, "bad.toml");
            ADD_FAILURE() << "accepted";
        } catch (const ProfileError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
        EXPECT_EQ(p.dos, Profile::Dos{}) << "a bad file changes nothing";
    }
}

TEST(DosServices, DateAndTimeAreTheRealTimeClocks)
{
    Profile p;
    p.clock.start = {.year = 1995, .month = 1, .day = 2, .hour = 9, .minute = 30, .second = 15};
    Registers date, time, bad_date, changed;
    run_program(p, [&](Machine& m, Registers&) {
        date = dos(m, [](Registers& r) { r.ah = 0x2A; });
        time = dos(m, [](Registers& r) { r.ah = 0x2C; });
        bad_date = dos(m, [](Registers& r) {
            r.ah = 0x2B;
            r.cx = 1995;
            r.dh = 2;
            r.dl = 29;
        });
        dos(m, [](Registers& r) {
            r.ah = 0x2B;
            r.cx = 1996;
            r.dh = 2;
            r.dl = 29;
        });
        changed = dos(m, [](Registers& r) { r.ah = 0x2A; });
    });
    EXPECT_EQ(date.cx, 1995);
    EXPECT_EQ(date.dh, 1);
    EXPECT_EQ(date.dl, 2);
    EXPECT_EQ(date.al, 1) << "a Monday";
    EXPECT_EQ(time.ch, 9);
    EXPECT_EQ(time.cl, 30);
    EXPECT_GE(time.dh, 15);
    EXPECT_EQ(bad_date.al, 0xFF);
    EXPECT_EQ(changed.cx, 1996);
    EXPECT_EQ(changed.dh, 2);
    EXPECT_EQ(changed.dl, 29);
    EXPECT_EQ(changed.al, 4) << "a Thursday";
}

TEST(DosServices, VectorsDrivesTransferAreaAndUnknownCalls)
{
    Registers vector, drives, drive_after, bad_drive, dta, unknown;
    run_program(Profile{}, [&](Machine& m, Registers& entry) {
        set_vector(m, 0x61, {0x1234, 0x5678});
        vector = dos(m, [](Registers& r) { r.ax = 0x3561; });
        drives = dos(m, [](Registers& r) {
            r.ah = 0x0E;
            r.dl = 1;
        });
        drive_after = dos(m, [](Registers& r) { r.ah = 0x19; });
        dos(m, [](Registers& r) {
            r.ah = 0x0E;
            r.dl = 7; // no drive H
        });
        bad_drive = dos(m, [](Registers& r) { r.ah = 0x19; });
        dos(m, [&](Registers& r) {
            r.ah = 0x1A;
            r.ds = entry.ds;
            r.dx = 0x1234;
        });
        dta = dos(m, [](Registers& r) { r.ah = 0x2F; });
        unknown = dos(m, [](Registers& r) { r.ah = 0x99; });
    });
    EXPECT_EQ(vector.es, 0x1234);
    EXPECT_EQ(vector.bx, 0x5678);
    EXPECT_EQ(drives.al, 5) << "A to E";
    EXPECT_EQ(drive_after.al, 1);
    EXPECT_EQ(bad_drive.al, 1) << "a drive that is not there is not selected";
    EXPECT_EQ(dta.bx, 0x1234);
    EXPECT_TRUE(unknown.cf());
    EXPECT_EQ(unknown.ax, 0x0001);
}

TEST(DosServices, MemoryCallsAndTheirErrors)
{
    Registers too_big, got, resized, grow_too_far, freed, freed_again, destroyed;
    run_program(Profile{}, [&](Machine& m, Registers& entry) {
        shrink(m, entry.ds, 0x0A00);
        too_big = dos(m, [](Registers& r) {
            r.ah = 0x48;
            r.bx = 0xFFFF;
        });
        got = dos(m, [](Registers& r) {
            r.ah = 0x48;
            r.bx = 0x0100;
        });
        resized = dos(m, [&](Registers& r) {
            r.ah = 0x4A;
            r.es = got.ax;
            r.bx = 0x0080;
        });
        grow_too_far = dos(m, [&](Registers& r) {
            r.ah = 0x4A;
            r.es = got.ax;
            r.bx = 0xF000;
        });
        freed = dos(m, [&](Registers& r) {
            r.ah = 0x49;
            r.es = got.ax;
        });
        freed_again = dos(m, [&](Registers& r) {
            r.ah = 0x49;
            r.es = static_cast<std::uint16_t>(got.ax + 1);
        });
        m.write8(static_cast<std::uint16_t>(got.ax - 1), 0, 'X'); // the MCB broken
        destroyed = dos(m, [](Registers& r) {
            r.ah = 0x48;
            r.bx = 0x0010;
        });
    });
    EXPECT_TRUE(too_big.cf());
    EXPECT_EQ(too_big.ax, 0x08);
    EXPECT_GT(too_big.bx, 0x8000) << "the largest block, in paragraphs";
    EXPECT_FALSE(got.cf());
    EXPECT_FALSE(resized.cf());
    EXPECT_TRUE(grow_too_far.cf());
    EXPECT_EQ(grow_too_far.ax, 0x08);
    EXPECT_EQ(grow_too_far.bx, too_big.bx) << "all it could reach";
    EXPECT_FALSE(freed.cf());
    EXPECT_EQ(freed_again.ax, 0x09);
    EXPECT_EQ(destroyed.ax, 0x07);
}

} // namespace
} // namespace machine::dos
