/*
 * Tests the floppy from the registry entry to the finished image: what it holds, that an existing
 * image is kept with its changes, and how images that cannot boot are reported. The tests share
 * one small registry, with a model program that lists two others, and read the results back
 * through the FAT helpers.
 */
#include "machine/dos/diagnostics_floppy.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "machine/dos/fat_format.h"
#include "machine/dos/fat_testing.h"
#include "machine/dos/program_file.h"
#include "machine/dos/program_registry.h"

namespace machine::dos {
namespace {

using fat_testing::TempFile;

// The model sets no file name and gets HURVEL.EXE, while the other two name .COM files, so both
// program forms end up on the floppy.
ProgramRegistry suite_like()
{
    ProgramRegistry r;
    ProgramInfo model{"HURVEL", "a model program", nullptr, nullptr};
    model.image_paragraphs = 0x0F5A;
    model.floppy_programs = {"LUSVAR", "ZIRVOK"};
    r.add(model);
    for (const char* name : {"LUSVAR", "ZIRVOK"}) {
        ProgramInfo standin{name, "a stand-in", nullptr, nullptr};
        standin.file_name = std::string(name) + ".COM";
        standin.image_paragraphs = 0x40;
        r.add(standin);
    }
    return r;
}

TEST(DiagnosticsFloppy, HoldsTheProgramAndItsStandInsOutsideTheLogSectors)
{
    const ProgramRegistry programs = suite_like();
    fat_testing::Disk disk(make_diagnostics_floppy(programs, *programs.find("HURVEL")));
    // The exact list also proves that nothing else was put in the root directory.
    EXPECT_EQ(disk.find_all("\\*.*", 0), (std::vector<std::string>{"HURVEL.EXE", "LUSVAR.COM", "ZIRVOK.COM"}));
    EXPECT_EQ(disk.volume->volume_label(), "DIAGNOSTICS");
    const auto file = disk.read_file("\\HURVEL.EXE");
    const auto header = read_program_header(file);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->name, "HURVEL");
    EXPECT_EQ(header->form, ProgramForm::executable);
    EXPECT_EQ(file.size(), header->file_bytes());
    EXPECT_EQ(read_program_header(disk.read_file("\\LUSVAR.COM"))->form, ProgramForm::image);
    // Marking a sector that already lies in a bad cluster succeeds, which shows that no file was
    // given that cluster.
    for (const std::uint32_t lba : diagnostics_floppy().bad_sectors)
        EXPECT_EQ(disk.volume->mark_bad(lba), FatError::none) << "sector " << lba << " is in a bad cluster, in no file";
}

TEST(DiagnosticsFloppy, AListedProgramThatIsNotRegisteredIsTheRegistrysFault)
{
    ProgramRegistry r;
    ProgramInfo model{"HURVEL", "", nullptr, nullptr};
    // The model itself is registered, so the throw comes from looking up the listed name.
    model.floppy_programs = {"GONE"};
    r.add(model);
    EXPECT_THROW(make_diagnostics_floppy(r, *r.find("HURVEL")), std::logic_error);
}

TEST(DiagnosticsFloppy, IsMadeOnceAndThenUsedAsItIs)
{
    const ProgramRegistry programs = suite_like();
    TempFile image(".img");
    ASSERT_EQ(ensure_diagnostics_floppy(image.path(), programs, *programs.find("HURVEL")), "");
    auto bytes = image.read();
    // The full size shows that the first call really made the image, since a file already there
    // would have been left as it was.
    ASSERT_EQ(bytes.size(), 1'474'560u);
    // The second call must keep this byte; an image made anew would lose it and fail the
    // comparison below.
    bytes[0x4200] = 0x5A; // what a program wrote on it
    image.write(bytes);
    ASSERT_EQ(ensure_diagnostics_floppy(image.path(), programs, *programs.find("HURVEL")), "");
    EXPECT_EQ(image.read(), bytes);
    EXPECT_EQ(check_boot_floppy(image.path(), "\\HURVEL.EXE"), "");
    if (fat_testing::have_tool("fsck.fat")) {
        EXPECT_EQ(fat_testing::fsck_complaints(image.path()), "");
    }
    EXPECT_EQ(diagnostics_floppy_path("pcdiag-work", *programs.find("HURVEL")),
              std::filesystem::path("pcdiag-work") / "HURVEL-A.img");
}

TEST(DiagnosticsFloppy, AFloppyThatCannotBootIsNamedInOneLineAndLeftAlone)
{
    const ProgramRegistry programs = suite_like();
    TempFile good("-good.img");
    good.write(make_diagnostics_floppy(programs, *programs.find("HURVEL")));
    TempFile blank("-blank.img");
    // The right size for a floppy but with no boot sector, so it opens as an image and fails only
    // at the mount.
    blank.write(std::vector<std::uint8_t>(1'474'560, 0xF6));
    TempFile odd("-odd.img");
    odd.write(std::vector<std::uint8_t>(1000, 0));
    // The program file's first cluster (2, the first of the data area) points at itself in the FAT: a loop.
    std::vector<std::uint8_t> looped = make_diagnostics_floppy(programs, *programs.find("HURVEL"));
    // A FAT12 entry takes 12 bits, so cluster 2 starts at byte 2 * 3 / 2 = 3 of the FAT, which
    // begins at sector 1. Byte 3 holds the low eight bits and the low half of byte 4 the high
    // four, giving 0x002; the other half belongs to cluster 3 and is kept.
    looped[512 + 3] = 0x02;
    looped[512 + 4] = static_cast<std::uint8_t>(looped[512 + 4] & 0xF0);
    TempFile broken("-broken-chain.img");
    broken.write(looped);
    struct Case {
        const char* name;
        std::string path;
        const char* file;
        const char* message;
    };
    const Case cases[] = {
        {"missing", "/nonexistent/floppy.img", "", "cannot open"},
        {"no floppy size", odd.path(), "", odd.path().c_str()},
        {"no file system", blank.path(), "", "holds no DOS file system"},
        {"no such program", good.path(), "\\OTHER.EXE", "has no \\OTHER.EXE"},
        // Damage is no absence: the line says the file cannot be read, and why.
        {"broken chain", broken.path(), "\\HURVEL.EXE", "\\HURVEL.EXE cannot be read: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string e = check_boot_floppy(c.path, c.file);
        EXPECT_NE(e.find(c.message), std::string::npos) << e;
        EXPECT_EQ(e.find('\n'), std::string::npos) << "one line";
    }
    EXPECT_EQ(blank.read(), std::vector<std::uint8_t>(1'474'560, 0xF6)) << "only read";
}

} // namespace
} // namespace machine::dos
