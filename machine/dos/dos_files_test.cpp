#include "machine/dos/dos_files.h"

#include <gtest/gtest.h>

#include "machine/devices/key_words.h"
#include "machine/dos/diagnostics_floppy.h"
#include "machine/dos/dos.h"
#include "machine/dos/dos_testing.h"
#include "machine/dos/fat_format.h"
#include "machine/dos/fat_testing.h"
#include "testkit/session.h"

namespace machine::dos {
namespace {

using namespace machine::dos::testing;
using fat_testing::TempFile;

using fat_testing::bytes_of;

TEST(DosFiles, AFileWrittenThroughDosIsReadByMtoolsAndOutlivesAPowerCycle)
{
    SKIP_WITHOUT_TOOL("mtype");
    int boots = 0;
    std::vector<bool> found_at_boot;
    const ProgramRegistry programs = registry({program("WRITER", [&](Machine& m, Registers& entry) {
        ++boots;
        const Registers old = open_file(m, entry.ds, "A:\\RESULT.TXT", 0x3D, 0x00);
        found_at_boot.push_back(!old.cf());
        if (!old.cf()) close_handle(m, old.ax);
        const Registers made = open_file(m, entry.ds, "A:\\RESULT.TXT", 0x3C);
        ASSERT_FALSE(made.cf());
        write_handle(m, entry.ds, made.ax, bytes_of("PASS 0001\r\n"));
        close_handle(m, made.ax);
        dos(m, [](Registers& r) { r.ah = 0x08; }); // waits for the operator
    })});
    testkit::Session s(Profile{}, programs, "WRITER");
    ASSERT_EQ(s.run_until_idle(), RunStop::Idle) << s.fault();

    TempFile image(".img");
    image.write(s.floppy_bytes(0));
    const auto typed = fat_testing::run(fat_testing::mtools("mtype -i '" + image.path() + "' ::RESULT.TXT"));
    EXPECT_EQ(typed.status, 0) << typed.output;
    EXPECT_EQ(typed.output, "PASS 0001\r\n");
    EXPECT_EQ(fat_testing::fsck_complaints(image.path()), "");

    s.runner().power_cycle();
    EXPECT_EQ(boots, 2);
    EXPECT_EQ(found_at_boot, (std::vector<bool>{false, true}));
}

TEST(DosFiles, FillingTheDiskLeavesTheFloppyLogSectorsAlone)
{
    // The log sectors hold what the floppy log wrote there by INT 13H; a disk filled through DOS keeps it.
    const FormatSpec format_spec = diagnostics_floppy();
    std::uint32_t written = 0;
    std::uint16_t last_error = 0;
    const ProgramRegistry programs = registry({program("FILL", [&](Machine& m, Registers& entry) {
        const auto buffer = static_cast<std::uint16_t>(entry.ds + kScratch + 0x100);
        for (std::uint16_t i = 0; i < 0x8000; ++i) m.write8(buffer, i, static_cast<std::uint8_t>(i * 7));
        const Registers made = open_file(m, entry.ds, "A:\\BIG.DAT", 0x3C);
        for (;;) {
            const Registers w = dos(m, [&](Registers& r) {
                r.ah = 0x40;
                r.bx = made.ax;
                r.cx = 0x8000;
                r.ds = buffer;
                r.dx = 0;
            });
            if (w.cf()) {
                last_error = w.ax;
                break;
            }
            written += w.ax;
            if (w.ax < 0x8000) break; // the disk is full
        }
        close_handle(m, made.ax);
        last_error = open_file(m, entry.ds, "A:\\MORE.DAT", 0x3C).cf() ? 0 : 1; // an empty file still fits
    })});
    testkit::Session s(Profile{}, programs, "FILL");
    // What the floppy log left in its sectors, before the run.
    std::vector<std::uint8_t> before = s.floppy_bytes(0);
    for (const std::uint32_t lba : format_spec.bad_sectors) std::fill_n(before.begin() + lba * 512, 512, 0x4C);
    s.machine().floppy(0).insert(floppy_medium(before));
    s.run_until_idle();
    ASSERT_TRUE(s.ended()) << s.fault();
    EXPECT_EQ(last_error, 1);
    EXPECT_GT(written, 1'400'000u);
    const std::vector<std::uint8_t> after = s.floppy_bytes(0);
    for (const std::uint32_t lba : format_spec.bad_sectors)
        EXPECT_TRUE(std::all_of(after.begin() + lba * 512, after.begin() + lba * 512 + 512,
                                [](std::uint8_t b) { return b == 0x4C; }))
            << "log sector " << lba;
    if (fat_testing::have_tool("fsck.fat")) {
        TempFile image(".img");
        image.write(after);
        EXPECT_EQ(fat_testing::fsck_complaints(image.path()), "");
    }
}

TEST(DosFiles, HandlesAndTheirErrors)
{
    struct Step {
        const char* what;
        bool fails;
        std::uint16_t ax;
    };
    std::vector<Step> steps;
    const ProgramRegistry programs = registry({program("H", [&](Machine& m, Registers& entry) {
        const std::uint16_t psp = entry.ds;
        const auto note = [&](const char* what, const Registers& r) { steps.push_back({what, r.cf(), r.ax}); };
        const Registers made = open_file(m, psp, "DATA.BIN", 0x3C);
        note("create", made);
        note("write", write_handle(m, psp, made.ax, bytes_of("0123456789")));
        note("seek to the end", dos(m, [&](Registers& r) {
                 r.ax = 0x4202;
                 r.bx = made.ax;
                 r.cx = r.dx = 0;
             }));
        note("duplicate", dos(m, [&](Registers& r) {
                 r.ah = 0x45;
                 r.bx = made.ax;
             }));
        close_handle(m, made.ax);
        const Registers reopened = open_file(m, psp, "DATA.BIN", 0x3D, 0x00);
        note("open for reading", reopened);
        note("write to a read handle", write_handle(m, psp, reopened.ax, bytes_of("x")));
        note("seek past the end", dos(m, [&](Registers& r) {
                 r.ax = 0x4200;
                 r.bx = reopened.ax;
                 r.cx = 0;
                 r.dx = 20;
             }));
        note("read at the end", dos(m, [&](Registers& r) {
                 r.ah = 0x3F;
                 r.bx = reopened.ax;
                 r.cx = 4;
                 r.ds = static_cast<std::uint16_t>(psp + kScratch);
                 r.dx = 0x200;
             }));
        close_handle(m, reopened.ax);
        note("close twice", dos(m, [&](Registers& r) {
                 r.ah = 0x3E;
                 r.bx = reopened.ax;
             }));
        note("open a missing file", open_file(m, psp, "NONE.BIN", 0x3D, 0x00));
        note("open with a bad mode", open_file(m, psp, "DATA.BIN", 0x3D, 0x07));
        note("create new over a file", open_file(m, psp, "DATA.BIN", 0x5B));
        note("write to the printer", write_handle(m, psp, 4, bytes_of("PRINTED\r\n")));
        note("delete", open_file(m, psp, "DATA.BIN", 0x41));
        note("delete again", open_file(m, psp, "DATA.BIN", 0x41));
    })});
    testkit::Session s(Profile{}, programs, "H");
    s.run_until_idle();
    ASSERT_TRUE(s.ended()) << s.fault();
    const std::vector<Step> expected = {
        {"create", false, 5},              // 0-4 are the standard handles
        {"write", false, 10},
        {"seek to the end", false, 10},
        {"duplicate", false, 6},
        {"open for reading", false, 5},
        {"write to a read handle", true, 0x05},
        {"seek past the end", false, 20},
        {"read at the end", false, 0},
        {"close twice", true, 0x06},
        {"open a missing file", true, 0x02},
        {"open with a bad mode", true, 0x0C},
        {"create new over a file", true, 0x50},
        {"write to the printer", false, 9},
        {"delete", false, 0},
        {"delete again", true, 0x02},
    };
    ASSERT_EQ(steps.size(), expected.size());
    for (std::size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(expected[i].what);
        EXPECT_EQ(steps[i].fails, expected[i].fails);
        if (expected[i].what != std::string("delete")) {
            EXPECT_EQ(steps[i].ax, expected[i].ax);
        }
    }
}

TEST(DosFiles, DirectoriesAndFind)
{
    std::vector<std::string> found;
    std::string cwd;
    std::uint16_t find_error = 0, rmdir_error = 0;
    const ProgramRegistry programs = registry({program("D", [&](Machine& m, Registers& entry) {
        const std::uint16_t psp = entry.ds;
        const auto seg = static_cast<std::uint16_t>(psp + kScratch);
        open_file(m, psp, "A:\\LOGS", 0x39);
        open_file(m, psp, "A:\\LOGS", 0x3B);
        for (const char* name : {"ONE.LOG", "TWO.LOG", "NOTE.TXT"}) close_handle(m, open_file(m, psp, name, 0x3C).ax);
        dos(m, [&](Registers& r) {
            r.ah = 0x47;
            r.dl = 0;
            r.ds = seg;
            r.si = 0x300;
        });
        cwd = text_at(m, seg, 0x300);
        dos(m, [&](Registers& r) {
            r.ah = 0x1A;
            r.ds = seg;
            r.dx = 0x400;
        });
        Registers f = open_file(m, psp, "A:\\LOGS\\*.LOG", 0x4E);
        while (!f.cf()) {
            found.push_back(text_at(m, seg, 0x400 + 0x1E, 13));
            f = dos(m, [](Registers& r) { r.ah = 0x4F; });
        }
        find_error = f.ax;
        open_file(m, psp, "\\", 0x3B);
        rmdir_error = open_file(m, psp, "A:\\LOGS", 0x3A).ax;
    })});
    testkit::Session s(Profile{}, programs, "D");
    s.run_until_idle();
    ASSERT_TRUE(s.ended()) << s.fault();
    EXPECT_EQ(cwd, "LOGS");
    EXPECT_EQ(found, (std::vector<std::string>{"ONE.LOG", "TWO.LOG"}));
    EXPECT_EQ(find_error, 0x12) << "no more files";
    EXPECT_EQ(rmdir_error, 0x05) << "the directory is not empty";
}

TEST(DosFiles, DriveCIsTheAttachedPartition)
{
    MemoryBlockDevice disk(40000);
    ASSERT_EQ(format(disk, FormatSpec::hard_disk(40000, 4, 17, 0)), "");
    std::string read_back;
    std::uint16_t free_clusters = 0;
    const ProgramRegistry programs = registry({program("C", [&](Machine& m, Registers& entry) {
        const std::uint16_t psp = entry.ds;
        const Registers made = open_file(m, psp, "C:\\DATA.BIN", 0x3C);
        write_handle(m, psp, made.ax, bytes_of("on the hard disk"));
        close_handle(m, made.ax);
        const Registers opened = open_file(m, psp, "C:\\DATA.BIN", 0x3D);
        read_back = read_handle(m, psp, opened.ax);
        free_clusters = dos(m, [](Registers& r) {
                            r.ah = 0x36;
                            r.dl = 3;
                        }).bx;
    })});
    testkit::Session s(Profile{}, programs, "C", "", {.attach_drives = [&](Dos& d) { d.attach_drive('C', disk); }});
    s.run_until_idle();
    ASSERT_TRUE(s.ended()) << s.fault();
    EXPECT_EQ(read_back, "on the hard disk");
    EXPECT_GT(free_clusters, 0);
    fat_testing::Disk check(disk.bytes());
    EXPECT_EQ(check.read_file("\\DATA.BIN"), bytes_of("on the hard disk"));
}

} // namespace
} // namespace machine::dos
