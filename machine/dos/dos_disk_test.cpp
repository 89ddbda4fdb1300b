#include "machine/dos/dos_disk.h"

#include <gtest/gtest.h>

#include "machine/disk/floppy_drive.h"
#include "machine/dos/diagnostics_floppy.h"
#include "machine/dos/dos_testing.h"
#include "testkit/session.h"

namespace machine::dos {
namespace {

using namespace machine::dos::testing;

// Where a file of the diagnostics floppy starts: its first cluster's sector, by the root directory.
std::uint32_t first_sector_of(const std::vector<std::uint8_t>& image, std::string_view short_name)
{
    constexpr std::uint32_t kRoot = 19, kData = 33;
    for (std::uint32_t e = 0; e < 224; ++e) {
        const std::uint8_t* entry = image.data() + kRoot * 512 + e * 32;
        if (std::string_view(reinterpret_cast<const char*>(entry), 11) == short_name)
            return kData + (entry[0x1A] | entry[0x1B] << 8) - 2;
    }
    ADD_FAILURE() << short_name << " is not on the floppy";
    return 0;
}

// A sector of the child's image that a read reaches first of its track: DOS reads a track's rest in one call, and
// a bad sector further on would fail the reads of the sectors before it too.
std::uint32_t track_start_in(const std::vector<std::uint8_t>& image, std::string_view short_name)
{
    const std::uint32_t first = first_sector_of(image, short_name) + 1;
    return (first + 17) / 18 * 18;
}

FloppyBadSectorFault bad_sector(std::uint32_t lba, std::uint16_t times)
{
    return {.drive = 0,
            .cylinder = static_cast<std::uint8_t>(lba / 36),
            .head = static_cast<std::uint8_t>(lba / 18 % 2),
            .sector = static_cast<std::uint8_t>(lba % 18 + 1),
            .status = diskette_status::kCrcError,
            .times = times};
}

// A child long enough to cross a track.
ProgramInfo big_program(std::string name, Main main, std::string file)
{
    ProgramInfo p = program(std::move(name), std::move(main), std::move(file));
    p.image_paragraphs = 0x0400;
    return p;
}

struct Answer {
    const char* name;
    std::vector<std::uint8_t> answers; // AL the handler gives, call after call (the last one repeats)
    std::uint16_t fault_times;         // 0: the sector never reads again
    bool exec_fails;
    std::uint16_t error;
    int handler_calls;
};

void PrintTo(const Answer& a, std::ostream* os) { *os << a.name; }

class DosCriticalError : public ::testing::TestWithParam<Answer> {};

TEST_P(DosCriticalError, AReadErrorWhileLoadingAsksInt24AndDoesWhatItSays)
{
    const Answer a = GetParam();
    std::vector<Registers> seen;
    Registers result;
    const ProgramRegistry programs = registry({
        program("PARENT",
                [&](Machine& m, Registers& entry) {
                    set_vector(m, 0x24, own_code(m, entry, 0x0300, [&](Registers& r) {
                        seen.push_back(r);
                        r.al = a.answers[std::min(seen.size(), a.answers.size()) - 1];
                    }));
                    shrink(m, entry.ds);
                    result = exec(m, entry.ds, "CHILD.EXE");
                },
                "PARENT.EXE", {"CHILD"}),
        big_program("CHILD", [](Machine&, Registers&) {}, "CHILD.EXE"),
    });
    const auto image = make_diagnostics_floppy(programs, *programs.find("PARENT"));
    Profile p;
    // Past the child's header: the header reads, the image does not.
    p.faults.push_back(bad_sector(track_start_in(image, "CHILD   EXE"), a.fault_times));
    testkit::Session s(p, programs, "PARENT");
    s.run_until_idle();
    ASSERT_TRUE(s.ended()) << s.fault();
    EXPECT_EQ(result.cf(), a.exec_fails);
    if (a.exec_fails) {
        EXPECT_EQ(result.ax, a.error);
    }
    ASSERT_EQ(seen.size(), static_cast<std::size_t>(a.handler_calls));
    for (const Registers& r : seen) {
        EXPECT_EQ(r.ah, 0x3E) << "a read of the data area; ignore, retry and fail allowed";
        EXPECT_EQ(r.al, 0x00) << "drive A";
        EXPECT_EQ(r.di & 0xFF, 0x04) << "a data error";
    }
}

INSTANTIATE_TEST_SUITE_P(Dos, DosCriticalError,
                         ::testing::Values(Answer{"fail", {3}, 0, true, 0x1F, 1},
                                           Answer{"retry_then_fail", {1, 3}, 0, true, 0x1F, 2},
                                           Answer{"retry_until_it_reads", {1}, 4, false, 0, 1},
                                           Answer{"ignore", {0}, 0, false, 0, 1},
                                           Answer{"three_tries_before_asking", {3}, 2, false, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DosCriticalError, AHandlerThatJumpsAwayLeavesDosCleanForTheNextCall)
{
    bool at_menu = false, second_ok = false;
    std::uint16_t current = 0, own_psp = 0, in_dos = 0xFF, in_critical = 0xFF;
    const ProgramRegistry programs = registry({
        program("PARENT",
                [&](Machine& m, Registers& entry) {
                    own_psp = entry.ds;
                    const CodeAddress menu = own_code(m, entry, 0x0400, [&](Registers&) {
                        at_menu = true;
                        in_dos = m.read8(kKernelSegment, kernel::kInDos);
                        in_critical = m.read8(kKernelSegment, kernel::kInCriticalError);
                        current = dos(m, [](Registers& r) { r.ah = 0x62; }).bx;
                        second_ok = !exec(m, own_psp, "GOOD.EXE").cf();
                    });
                    set_vector(m, 0x24, own_code(m, entry, 0x0300, [menu](Registers&) { jump_to(menu); }));
                    shrink(m, entry.ds);
                    exec(m, entry.ds, "CHILD.EXE");
                    ADD_FAILURE() << "the EXEC came back";
                },
                "PARENT.EXE", {"CHILD", "GOOD"}),
        big_program("CHILD", [](Machine&, Registers&) {}, "CHILD.EXE"),
        program("GOOD", [](Machine&, Registers&) {}, "GOOD.EXE"),
    });
    const auto image = make_diagnostics_floppy(programs, *programs.find("PARENT"));
    Profile p;
    p.faults.push_back(bad_sector(track_start_in(image, "CHILD   EXE"), 0));
    testkit::Session s(p, programs, "PARENT");
    s.run_until_idle();
    ASSERT_TRUE(s.ended()) << s.fault();
    EXPECT_TRUE(at_menu);
    EXPECT_EQ(current, own_psp);
    EXPECT_TRUE(second_ok);
    EXPECT_EQ(in_dos, 0);
    EXPECT_EQ(in_critical, 0);
}

TEST(DosCriticalError, AbortEndsTheProgramThatMadeTheCall)
{
    std::uint16_t exit_word = 0;
    bool parent_went_on = false;
    const ProgramRegistry programs = registry({
        program("GRAND",
                [&](Machine& m, Registers& entry) {
                    shrink(m, entry.ds);
                    exec(m, entry.ds, "PARENT.EXE");
                    exit_word = dos(m, [](Registers& r) { r.ah = 0x4D; }).ax;
                },
                "GRAND.EXE", {"PARENT", "CHILD"}),
        program("PARENT",
                [&](Machine& m, Registers& entry) {
                    set_vector(m, 0x24, own_code(m, entry, 0x0300, [](Registers& r) { r.al = 2; }));
                    shrink(m, entry.ds, 0x0900);
                    exec(m, entry.ds, "CHILD.EXE");
                    parent_went_on = true;
                },
                "PARENT.EXE"),
        big_program("CHILD", [](Machine&, Registers&) {}, "CHILD.EXE"),
    });
    const auto image = make_diagnostics_floppy(programs, *programs.find("GRAND"));
    Profile p;
    p.faults.push_back(bad_sector(track_start_in(image, "CHILD   EXE"), 0));
    testkit::Session s(p, programs, "GRAND");
    s.run_until_idle();
    ASSERT_TRUE(s.ended()) << s.fault();
    EXPECT_FALSE(parent_went_on);
    EXPECT_EQ(exit_word, 0x0200) << "ended by a critical error";
}

TEST(DosCriticalError, TheHandlerMayUseTheConsoleButNotTheFiles)
{
    Registers inside, version;
    const ProgramRegistry programs = registry({program("P", [&](Machine& m, Registers& entry) {
        set_vector(m, 0x24, own_code(m, entry, 0x0300, [&](Registers& r) {
            inside = open_file(m, entry.ds, "A:\\P.EXE", 0x3D);
            version = dos(m, [](Registers& v) { v.ah = 0x30; });
            r.al = 3;
        }));
        open_file(m, entry.ds, "B:\\ANY.DAT", 0x3D);
    })});
    testkit::Session s(Profile{}, programs, "P");
    s.machine().floppy(1).eject();
    s.run_until_idle();
    ASSERT_TRUE(s.ended()) << s.fault();
    EXPECT_TRUE(inside.cf());
    EXPECT_EQ(inside.ax, 0x05);
    EXPECT_EQ(version.al, 5);
}

TEST(DosCriticalError, WhatEachDriveProblemTellsTheHandler)
{
    struct Case {
        const char* name;
        const char* path;
        std::uint8_t ah, al, di;
    };
    const Case cases[] = {
        {"write-protected medium", "A:\\NEW.DAT", 0x38 | 0x01 | 2 << 1, 0, 0x00}, // a directory write
        {"no medium in B", "B:\\ANY.DAT", 0x38, 1, 0x02},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Registers> seen;
        Registers result;
        const ProgramRegistry programs = registry({program("P", [&](Machine& m, Registers& entry) {
            set_vector(m, 0x24, own_code(m, entry, 0x0300, [&](Registers& r) {
                seen.push_back(r);
                r.al = 3;
            }));
            result = open_file(m, entry.ds, c.path, 0x3C);
        })});
        Profile p;
        p.floppy[0].write_protected = true;
        testkit::Session s(p, programs, "P");
        s.machine().floppy(1).eject();
        s.run_until_idle();
        ASSERT_TRUE(s.ended()) << s.fault();
        EXPECT_TRUE(result.cf());
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen[0].ah, c.ah);
        EXPECT_EQ(seen[0].al, c.al);
        EXPECT_EQ(seen[0].di & 0xFF, c.di);
    }
}

} // namespace
} // namespace machine::dos
