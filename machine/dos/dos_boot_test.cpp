#include "machine/dos/dos_boot.h"

#include <gtest/gtest.h>

#include "machine/core/signals.h"
#include "machine/dos/dos.h"
#include "machine/dos/dos_testing.h"
#include "testkit/session.h"

namespace machine::dos {
namespace {

using namespace machine::dos::testing;

TEST(DosBoot, TheStartCommandIsTheProgramOnDriveAWithItsTail)
{
    const ProgramInfo info = program("HURVEL", nullptr);
    EXPECT_EQ(start_command(Profile{}, info, ""), "A:\\HURVEL.EXE");
    EXPECT_EQ(start_command(Profile{}, info, "2 05"), "A:\\HURVEL.EXE 2 05");
    Profile p;
    p.start.command = "A:\\OTHER.COM 3";
    EXPECT_EQ(start_command(p, info, "2"), "A:\\OTHER.COM 3");
}

TEST(DosBoot, ARestartBootsIntoTheStartCommandAgain)
{
    int entries = 0;
    const ProgramRegistry programs = registry({program("P", [&](Machine& m, Registers&) {
        if (++entries == 1) jump_to({0xFFFF, 0x0000});
        dos(m, [](Registers& r) { r.ah = 0x08; });
        end_program(m, 9);
    })});
    testkit::Session s(Profile{}, programs, "P");
    EXPECT_EQ(s.run_until_idle(), RunStop::Idle) << s.fault();
    EXPECT_EQ(entries, 2);
    s.press('y' | 0x1500);
    s.run_until_idle();
    ASSERT_TRUE(s.ended());
    EXPECT_EQ(s.exit_code(), 9) << "the start command's exit code ends the run";
}

TEST(DosBoot, AResetTheShutdownCodeResumesKeepsDosAndThePrograms)
{
    // The protected-mode tests' way back: shutdown code 05h, the resume pointer at 40:67h, a reset pulse.
    bool resumed = false;
    std::uint8_t version = 0;
    std::string path_after;
    const ProgramRegistry programs = registry({program("P", [&](Machine& m, Registers& entry) {
        const std::uint16_t psp = entry.ds;
        const CodeAddress back = own_code(m, entry, 0x0500, [&, psp](Registers&) {
            resumed = true;
            version = dos(m, [](Registers& r) { r.ah = 0x30; }).al;
            path_after = own_path(m, psp);
            end_program(m, 6);
        });
        m.write16(0x40, 0x67, back.offset);
        m.write16(0x40, 0x69, back.segment);
        m.out8(0x70, 0x0F);
        m.out8(0x71, 0x05);
        m.out8(0x64, 0xFE);
        ADD_FAILURE() << "the reset pulse came back";
    })});
    testkit::Session s(Profile{}, programs, "P");
    s.run_until_idle();
    ASSERT_TRUE(s.ended()) << s.fault();
    EXPECT_EQ(s.fault(), "");
    EXPECT_TRUE(resumed);
    EXPECT_EQ(version, 5);
    EXPECT_EQ(path_after, "A:\\P.EXE");
    EXPECT_EQ(s.exit_code(), 6) << "the start command's end ends the run, as without the reset";
}

TEST(DosBoot, AStartCommandThatCannotStartSaysWhatDosSaidAndEndsTheRun)
{
    struct Case {
        const char* command;
        std::uint16_t base_kb;
        const char* message;
    };
    const Case cases[] = {
        {"A:\\GONE.EXE", 640, "Bad command or file name"},
        {"NOTHING 2", 640, "Bad command or file name"},
        {"A:\\TEXT.DAT", 640, "Bad command or file name"},
        {"Q:\\P.EXE", 640, "Bad command or file name"},
        {"A:\\P.EXE", 64, "Program too big to fit in memory"},
        // Drive C's partition holds no file system: the failure is C's, never A's.
        {"C:\\P.EXE", 640, "General failure reading drive C"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        ProgramInfo info = program("P", [](Machine&, Registers&) {});
        info.image_paragraphs = 0x0F00; // 60 KB: more than 64 KB of base memory leaves free
        const ProgramRegistry programs = registry({std::move(info)});
        Profile p;
        p.start.command = c.command;
        p.memory.base_kb = c.base_kb;
        MemoryBlockDevice damaged_c(2048, 0xF6);
        std::string said;
        DosBootSetup setup{.attach_drives = [&](Dos& d) { d.attach_drive('C', damaged_c); },
                           .start_failed = [&](const std::string& what) { said = what; }};
        testkit::Session s(p, programs, "P", "", setup);
        s.run_until_idle();
        ASSERT_TRUE(s.ended()) << s.fault();
        EXPECT_EQ(s.exit_code(), Dos::kCommandFailed);
        EXPECT_TRUE(s.screen().contains(c.message)) << s.screen().text();
        EXPECT_EQ(said, c.message) << "the host is told the same line";
    }
}

TEST(DosBoot, AProgramThatStartsTellsTheHostNoFailure)
{
    const ProgramRegistry programs = registry({program("P", [](Machine& m, Registers&) { end_program(m, 2); })});
    bool told = false;
    DosBootSetup setup{.start_failed = [&](const std::string&) { told = true; }};
    testkit::Session s(Profile{}, programs, "P", "", setup);
    s.run_until_idle();
    ASSERT_TRUE(s.ended()) << s.fault();
    EXPECT_EQ(s.exit_code(), 2);
    EXPECT_FALSE(told) << "the program's own exit code 2 is no failure to start";
}

TEST(DosBoot, ARenamedProgramFileIsNoLongerFoundAfterARestart)
{
    int entries = 0;
    const ProgramRegistry programs = registry({program("P", [&](Machine& m, Registers& entry) {
        ++entries;
        const auto seg = static_cast<std::uint16_t>(entry.ds + kScratch);
        put_text(m, seg, 0, "A:\\P.EXE");
        put_text(m, seg, 0x40, "A:\\Q.EXE");
        dos(m, [&](Registers& r) {
            r.ah = 0x56;
            r.ds = r.es = seg;
            r.dx = 0;
            r.di = 0x40;
        });
        jump_to({0xFFFF, 0x0000});
    })});
    testkit::Session s(Profile{}, programs, "P");
    s.run_until_idle();
    ASSERT_TRUE(s.ended()) << s.fault();
    EXPECT_EQ(entries, 1);
    EXPECT_EQ(s.exit_code(), Dos::kCommandFailed);
}

} // namespace
} // namespace machine::dos
