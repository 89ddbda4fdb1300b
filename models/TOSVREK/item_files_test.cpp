// The Test Item Editor and its files on the diagnostics floppy, read back by mtools and by the next start; the
// child list file written by mtools and the programs it starts.
#include <gtest/gtest.h>

#include "machine/dos/fat_testing.h"
#include "models/TOSVREK/tosvrek_testing.h"

namespace models::tosvrek {
namespace {

namespace keys = machine::keys;
using Bench = tosvrek_testing::Machine;
using machine::fat_testing::TempFile;
namespace ft = machine::fat_testing;

// A BIOS key word: scan code 52H in the high byte and no ASCII character in the low one.
constexpr std::uint16_t kIns = 0x5200;

// Expects the main menu on the screen. When the floppy has no parameter file, the editor's message
// comes up first and the caller has to dismiss it.
void open_editor(Bench& run)
{
    run.type("08"); // OPTION
    run.type("03"); // TEST ITEM EDIT
    run.type("01"); // RUNNING TEST
}

// From the loop count to the save window: loop count `loops`, error stop kept, FLOPPY DISK TEST 01 inserted.
void edit_ce_list(Bench& run, const char* loops)
{
    // The count is typed at full width, with leading zeros, as in "00003". The cursor must already
    // be in the loop count field; on return the save window is open and unanswered, so each test
    // makes its own choice there.
    run.type(loops);
    run.key(keys::kEnter);
    ASSERT_TRUE(run.shows(" YES ")) << "the error stop question: " << run.dump();
    run.key(keys::kEnter); // the error stop as it was
    run.key(kIns);
    ASSERT_TRUE(run.shows("[ DIAGNOSTIC TEST MENU ]")) << run.dump();
    run.type("05");
    run.type("01");
    ASSERT_TRUE(run.shows("  05.FLOPPY DISK TEST     01. Sequential read")) << run.dump();
    run.key(keys::kEnter); // the list ends
    ASSERT_TRUE(run.shows(" Do you save data ? ")) << run.dump();
}

// Reads a file out of the floppy image: "::" names the image's root directory, "-" sends the
// contents to standard output and -n suppresses questions. If mcopy fails, the test is marked
// failed but goes on with whatever was printed.
std::vector<std::uint8_t> file_of(const std::string& image, const std::string& name)
{
    const auto r = ft::run(ft::mtools("mcopy -n -i '" + image + "' ::" + name + " -"));
    EXPECT_EQ(r.status, 0) << r.output;
    return {r.output.begin(), r.output.end()};
}

// The machine with a diagnostics floppy to which mtools copied `text` as `name` (through the file `file`).
machine::Profile floppy_with(const TempFile& image, const TempFile& file, const std::string& name, const std::string& text)
{
    {
        // A machine started only for its floppy: the bytes of drive 0 become the image file, and
        // the machine is gone before mtools changes that file.
        Bench made;
        image.write(made.s->floppy_bytes(0));
    }
    file.write({text.begin(), text.end()});
    const auto put = ft::run(ft::mtools("mcopy -i '" + image.path() + "' '" + file.path() + "' ::" + name));
    EXPECT_EQ(put.status, 0) << put.output;
    machine::Profile p = default_machine();
    // The profile holds only the path, so the caller must keep the TempFile alive as long as a
    // machine uses it.
    p.floppy[0].image = image.path();
    return p;
}

// Makes a full round trip: the first machine saves a list, mtools reads the file from its floppy,
// and a second machine started on that image must show the same list.
TEST(TosvrekItemFiles, TheEditorSavesTheParameterFileThatMtoolsAndTheNextStartRead)
{
    SKIP_WITHOUT_TOOL("mcopy");
    // Declared outside the block because the image has to outlive the first machine.
    TempFile image(".img");
    {
        Bench run;
        open_editor(run);
        ASSERT_TRUE(run.shows("Parameter file not find.")) << run.dump();
        run.key(keys::kEnter);
        ASSERT_TRUE(run.shows("Test Item Editor"));
        // 65535 is asked again; the value stays as it was.
        run.type("65535");
        run.key(keys::kEnter);
        EXPECT_FALSE(run.shows(" YES ")) << "no error stop question yet: " << run.dump();
        // After the refused number the editor is still in the loop count field, which is where
        // edit_ce_list() has to begin.
        edit_ce_list(run, "00003");
        run.key(keys::kEnter); // Save to disk
        ASSERT_TRUE(run.shows("comment:")) << run.dump();
        run.type("FLOPPY ONE");
        run.key(keys::kEnter);
        ASSERT_TRUE(run.shows(" Do you save Parameter data ? ")) << run.dump();
        run.key(keys::kDown);
        run.key(keys::kEnter); // Do not save
        // The floppy's contents are copied out while the machine still exists; after this block
        // they could not be reached.
        image.write(run.s->floppy_bytes(0));
    }
    const std::vector<std::uint8_t> par = file_of(image.path(), "TOSVREK.PAR");
    ASSERT_EQ(par.size(), 538u);
    EXPECT_EQ(std::string(par.begin(), par.begin() + 10), "FLOPPY ONE");
    // The comment takes up the first 80 bytes, and the loop count follows as a word with the low
    // byte first: 03H, 00H gives 3.
    EXPECT_EQ(par[80] | par[81] << 8, 3) << "loop count";
    EXPECT_EQ(par[82], '2') << "error stop";
    // The inserted item, group 5 and test 1 in one byte; the zero checked next shows that no
    // second item follows it.
    EXPECT_EQ(par[83], 0x51);
    EXPECT_EQ(par[84], 0x00);
    // mtools can read a file from a file system that is damaged elsewhere, so the image is checked
    // as a whole too.
    EXPECT_EQ(ft::fsck_complaints(image.path()), "");

    machine::Profile p = default_machine();
    p.floppy[0].image = image.path();
    Bench next(p);
    open_editor(next);
    EXPECT_FALSE(next.shows("Parameter file not find."));
    EXPECT_TRUE(next.shows("FLOPPY ONE")) << next.dump();
    EXPECT_TRUE(next.shows("  05.FLOPPY DISK TEST     01. Sequential read"));
    EXPECT_TRUE(next.shows("00003"));
}

// The retry count is changed in one menu and saved from another, so this shows that the editor
// writes the program's current test parameters and that the next start loads them.
TEST(TosvrekItemFiles, TheTestParametersGoToTheItemTableFileThatTheNextStartTakes)
{
    SKIP_WITHOUT_TOOL("mcopy");
    TempFile image(".img");
    {
        Bench run;
        // FDD & HDD ERROR RETRY COUNT SET: 7 for both UnitRecords.
        run.type("01");
        run.type("15");
        run.type("7");
        run.key(keys::kEnter);
        // Back to the main menu, where open_editor() types its choices.
        run.key(keys::kEsc);
        open_editor(run);
        run.key(keys::kEnter); // Parameter file not find.
        edit_ce_list(run, "00001");
        // "Do not save" is two steps down in this window, but one step down in the parameter
        // question that follows.
        run.key(keys::kDown);
        run.key(keys::kDown);
        run.key(keys::kEnter); // Do not save the list
        ASSERT_TRUE(run.shows(" Do you save Parameter data ? ")) << run.dump();
        run.key(keys::kEnter); // Save to disk
        ASSERT_TRUE(run.shows("Parameter file comment:")) << run.dump();
        run.type("RETRY 7");
        run.key(keys::kEnter);
        image.write(run.s->floppy_bytes(0));
    }
    const std::vector<std::uint8_t> itm = file_of(image.path(), "TOSVREK.ITM");
    // Fourteen records of 38 bytes, an eight-character name and 30 bytes of data, make 532. The
    // COMMENT record then adds its name and 80 characters: 532 + 8 + 80 = 620.
    ASSERT_EQ(itm.size(), 620u);
    EXPECT_EQ(std::string(itm.begin(), itm.begin() + 8), "ROM     ");
    EXPECT_EQ(std::string(itm.begin() + 532, itm.begin() + 540), "COMMENT ");
    EXPECT_EQ(std::string(itm.begin() + 540, itm.begin() + 547), "RETRY 7");
    // Record 4, past its name, byte 4: offset 152 + 8 + 4 = 164. The hard disk's count is byte 5
    // of record 7, at 266 + 8 + 5 = 279. The single 7 typed above went to both.
    EXPECT_EQ(itm[4 * 38 + 8 + 4], 7) << "the FDD retry count";
    EXPECT_EQ(itm[7 * 38 + 8 + 5], 7) << "the HDD retry count";

    machine::Profile p = default_machine();
    p.floppy[0].image = image.path();
    Bench next(p);
    next.type("01");
    next.type("15");
    EXPECT_TRUE(next.shows(" FDD & HDD Error retry count = 007 ? ")) << next.dump();
}

// Fills the list to its limit of fifty, then checks that one more is refused and that the help and
// deletion still work on the full list.
TEST(TosvrekItemFiles, TheListTakesFiftyItemsTheHelpAndDelete)
{
    Bench run;
    open_editor(run);
    run.key(keys::kEnter); // Parameter file not find.
    run.type("00001");
    run.key(keys::kEnter);
    run.key(keys::kEnter); // error stop
    for (int i = 0; i < 50; ++i) {
        run.key(kIns);
        run.type("01");
        run.type("04"); // SYSTEM TEST 04, which only lists run
    }
    EXPECT_TRUE(run.shows("(50/50)")) << run.dump();
    EXPECT_TRUE(run.shows("  01.SYSTEM TEST          04. Kanji ROM CRC test"));
    // The fifty-first insertion brings the message in place of the test menu, and the count stays
    // at 50.
    run.key(kIns);
    EXPECT_TRUE(run.shows("Item table over")) << run.dump();
    run.key(keys::kEnter);
    EXPECT_TRUE(run.shows("(50/50)"));
    run.key(keys::kTab);
    EXPECT_TRUE(run.shows(" PgDn : Page Up    ")) << run.dump();
    EXPECT_TRUE(run.shows(" Enter: End        "));
    run.key(keys::kEnter);
    // Home puts the cursor on the first item, so after the deletion the counter reads item 1 of
    // 49.
    run.key(0x4700); // Home
    run.key(0x5300); // Del
    EXPECT_TRUE(run.shows("(01/49)")) << run.dump();
}

// A failed save must not end the editor: after the error it goes on to the question about the
// parameters. The comment is asked for before the disk is written, so the error appears only after
// it has been entered.
TEST(TosvrekItemFiles, AWriteProtectedFloppyShowsTheDiskWriteError)
{
    machine::Profile p = default_machine();
    p.floppy[0].write_protected = true;
    Bench run(p);
    open_editor(run);
    run.key(keys::kEnter); // Parameter file not find.
    edit_ce_list(run, "00001");
    run.key(keys::kEnter); // Save to disk
    run.type("X");
    run.key(keys::kEnter);
    EXPECT_TRUE(run.shows("Disk Write Error(3C")) << run.dump();
    run.key(keys::kRight);
    run.key(keys::kEnter); // End
    EXPECT_TRUE(run.shows(" Do you save Parameter data ? ")) << run.dump();
}

TEST(TosvrekItemFiles, AParameterFileOfAnotherSizeIsNotTaken)
{
    SKIP_WITHOUT_TOOL("mcopy");
    TempFile image(".img"), par(".par");
    // 540 bytes, two more than the 538 the editor writes. The editor answers as if there were no
    // file at all.
    Bench run(floppy_with(image, par, "TOSVREK.PAR", std::string(540, '\0')));
    open_editor(run);
    EXPECT_TRUE(run.shows("Parameter file not find.")) << run.dump();
}

TEST(TosvrekChildList, TheListFileStartsItsProgramsAndATypedLineWithItsTail)
{
    SKIP_WITHOUT_TOOL("mcopy");
    TempFile image(".img"), list(".cld");
    // Of the four lines, the comment and the .BAT are passed over, and the numbering counts only
    // what is taken, so ulvmor.exe becomes 02. It is shown in lower case as written and needs no
    // description. 1AH is the DOS end-of-text mark.
    Bench run(floppy_with(image, list, "TOSVREK.CLD",
                          "OPT.EXE  option test\r\n; a comment\r\nFOO.BAT not a program\r\nulvmor.exe\r\n\x1A"));
    run.type("08");
    run.type("02");
    ASSERT_TRUE(run.shows("01  OPT.EXE         option test")) << run.dump();
    EXPECT_TRUE(run.shows("02  ulvmor.exe")) << run.dump();
    EXPECT_FALSE(run.shows("FOO.BAT"));
    run.key(keys::kEnter);
    ASSERT_TRUE(run.shows("OPT - option test")) << run.dump();
    EXPECT_TRUE(run.shows("Command tail: \"\""));
    run.key(keys::kEnter);
    ASSERT_TRUE(run.shows("CHILD PROCESS")) << run.dump();
    // The input line still holds the last program, so it is cleared first: seven characters for
    // OPT.EXE here, eleven for "OPT.EXE A B" further down.
    for (int i = 0; i < 7; ++i) run.key(keys::kBackspace);
    run.type("OPT.EXE A B");
    run.key(keys::kEnter);
    EXPECT_TRUE(run.shows("Command tail: \"A B\"")) << run.dump();
    run.key(keys::kEnter);
    for (int i = 0; i < 11; ++i) run.key(keys::kBackspace);
    run.type("FOO.BAT");
    run.key(keys::kEnter);
    // A typed .BAT is refused as it is in the list: the name is gone from its row and the page
    // stays open.
    EXPECT_EQ(run.text_row(6).find("FOO.BAT"), std::string::npos) << run.dump();
    EXPECT_TRUE(run.shows("CHILD PROCESS"));
}

} // namespace
} // namespace models::tosvrek
