/*
 * Checks the FDD UTILITIES menu, the starts of auxiliary programs and the driver starters by
 * running them on an emulated machine. Each test builds a Bench, whose constructor either goes
 * through the program's real start to the main menu or runs a given body, and returns once the
 * machine is idle. Key presses carry the run on, and the checks read the screen, the recorded
 * starts and the session's fault text. A body may still be waiting for a key when the constructor
 * returns, so its results travel in shared pointers and are read after the keys are sent.
 */
#include "framework/comload/com_file_load.h"

#include <gtest/gtest.h>

#include "framework/comload/comload_testing.h"
#include "framework/comload/driver_starters.h"
#include "framework/comload/exec.h"
#include "framework/comload/forms.h"
#include "framework/floppy/raw_io.h"
#include "framework/image/sys_parameter.h"
#include "framework/image/variables.h"
#include "framework/program/program_image.h"
#include "framework/startup/own_directory.h"
#include "machine/devices/key_words.h"

namespace framework::comload {
namespace {

namespace keys = machine::keys;
namespace dt = machine::dos::testing;
using testing::Auxiliary;
using testing::Bench;

// The error status expected in the log record of a program that never ran or a driver that did not
// install its vector.
constexpr std::uint8_t kNotStarted = 0xFE;

ModelData test_model()
{
    ModelData d = framework::testing::reference_model();
    d.auxiliary_programs = {"KOMBREV.COM", "LUSVAR.COM", "MEKROL.COM", "NOSVREL.COM",
                            "OMBLEK.COM",  "ZIRVOK.COM", "FERVASK.COM"};
    // Item 34h is logged under this group. The tests expect an item's high hex digit as its group,
    // so D1h gives 13 and 76h gives 7.
    d.groups = {{.group = 3,
                 .title = "KEYBOARD TEST",
                 .items = {"01 - Keys", "02 - Key codes", "03 - Mouse", "04 - Pointing stick"}}};
    return d;
}

// The program's state for a run of one item of TEST CONTROL, as SUB-TEST SEL leaves it.
void prepare_item(ModelProgram& p, std::uint8_t item, char error_stop)
{
    // A body run by Bench skips the program's real start, so the own directory has to be found
    // here before a start can build a path from it.
    startup::find_own_directory(p, p.psp());
    machine::RecordView sys = p.sys();
    sys.set_byte(sys::kTaskItem, 1);
    sys.set_byte(sys::kMenuItemChar, '1');
    sys.set_byte(sys::kMenuLevel, sys::kLevelSubTestSel);
    sys.set_byte(sys::kTestLoop, '2');
    // '1' halts at an error and waits for a key, '2' goes on by itself; a case's key list has to
    // match the choice.
    sys.set_byte(sys::kErrorStop, static_cast<std::uint8_t>(error_stop));
    // A list of one item, so the run is over after it and the sub-test menu comes back.
    p.tc().set_byte(tc::kItemList, item);
    p.tc().set_byte(tc::kItemCount, 1);
}

// Copied during the log call, because a later error overwrites the same system parameter bytes.
struct Record {
    std::uint8_t status;
    std::uint8_t group;
};

// Notes each record the error entry hands to the log.
std::shared_ptr<std::vector<Record>> note_records(ModelProgram& p)
{
    // Shared between the callback and the caller, so the list outlives this function and can be
    // read after the run.
    auto records = std::make_shared<std::vector<Record>>();
    p.on_log_record([records](ModelProgram& q) {
        records->push_back({q.sys().byte(sys::kErrorStatus), q.sys().byte(sys::kTestGroup)});
    });
    return records;
}

// The driver ends resident with vector `n` on its own code.
testing::Behaviour install_vector(std::uint8_t n)
{
    return [n](machine::Machine& m, machine::Registers& entry) {
        // The handler lies in the driver's own segment, which lets a test tell from the vector's
        // segment whose code serves it.
        const machine::CodeAddress at = dt::own_code(m, entry, 0x0200, [](machine::Registers& r) { r.ah = 0; });
        dt::set_vector(m, n, at);
        // DOS function 31h ends the program but keeps DX paragraphs from its PSP: 40h paragraphs
        // are 400h bytes, enough to cover the handler at 0200h. The vector is set first, since
        // nothing after this call runs, including the recorder's normal exit with code 3.
        dt::dos(m, [](machine::Registers& r) {
            r.ax = 0x3100;
            r.dx = 0x40;
        });
    };
}

TEST(FddUtilities, CopyRunsFromTheOwnDirectoryAndTheMenuComesBackOnIt)
{
    Bench b(test_model(), {{.file = "MEKROL.COM"}});
    // The main menu opens on item 1, so six steps down reach item 7, the FDD UTILITIES menu.
    b.keys({keys::kDown, keys::kDown, keys::kDown, keys::kDown, keys::kDown, keys::kDown, keys::kEnter});
    EXPECT_EQ(b.line(1).substr(0, 18), "[ FDD UTILITIES ] ");
    const char* const items[4] = {" 1 - FORMAT", " 2 - COPY", " 3 - DUMP", " 9 - EXIT TO DIAGNOSTICS MENU"};
    for (int i = 0; i < 4; ++i) {
        std::string item = items[i];
        // The item texts are padded to 29 columns, so the comparison also proves that the rest of
        // the row is blank.
        item.resize(29, ' ');
        EXPECT_EQ(b.line(3 + i).substr(2, 29), item);
    }
    EXPECT_EQ(b.line(22).substr(60, 19), "\x18\x19\x1A\x1B : Select items");
    EXPECT_EQ(b.highlighted(3, 4), 3);
    // The bar spans the padded width, columns 2 to 30, and not just the text.
    for (int c = 2; c < 31; ++c) EXPECT_EQ(b.session->screen().attribute(3, c), 0x70) << c;

    b.keys({keys::kDown, keys::kEnter});
    ASSERT_EQ(b.starts->size(), 1u) << b.session->fault();
    const testing::Start& s = b.starts->front();
    EXPECT_EQ(s.path, "A:\\DIAG\\MEKROL.COM");
    // An empty command tail: length 0, then the carriage return that ends it.
    EXPECT_EQ(s.tail, (std::vector<std::uint8_t>{0x00, 0x0D}));
    EXPECT_EQ(s.fcb1, testing::wildcard_fcb());
    EXPECT_EQ(s.fcb2, testing::wildcard_fcb());
    // The environment word 0: the program's own environment, copied.
    EXPECT_EQ(s.first_variable, "COMSPEC=A:\\COMMAND.COM");
    // The block kept the image (F5A0h bytes at PSP + 10h) and one paragraph; the next block, behind its header
    // paragraph, is the first the child got: its environment.
    const auto image = static_cast<std::uint16_t>(s.parent + 0x10);
    EXPECT_EQ(s.environment, image + 0xF5A + 1 + 1);
    const ImageLayout layout = build_program_image(b.model).layout;
    const auto block = static_cast<std::uint16_t>(layout.variables + vars::kExecBlock);
    EXPECT_EQ(b.session->peek16(image, block), 0);
    // Offsets 2 and 4 of the EXEC parameter block are the offset and segment of the command tail.
    // The segment has to be the one the image was loaded at.
    EXPECT_EQ(b.session->peek16(image, static_cast<std::uint16_t>(block + 4)), image);
    const std::uint16_t tail = b.session->peek16(image, static_cast<std::uint16_t>(block + 2));
    // The tail's bytes 00h 0Dh read as one little-endian word.
    EXPECT_EQ(b.session->peek16(image, tail), 0x0D00);

    // Back in the menu on the item used, also when it is called again from TASK SELECT.
    EXPECT_EQ(b.line(1).substr(0, 17), "[ FDD UTILITIES ]");
    EXPECT_EQ(b.highlighted(3, 4), 4);
    EXPECT_EQ(b.session->peek(image, static_cast<std::uint16_t>(layout.sys_parameter + sys::kMenuLevel)), 0xFF);
    b.keys({keys::kEsc});
    EXPECT_EQ(b.line(3).substr(0, 18), "DIAGNOSTICS MENU :");
    // Enter alone reopens the menu because the main menu still stands on item 7.
    b.keys({keys::kEnter});
    EXPECT_EQ(b.highlighted(3, 4), 4);
    EXPECT_EQ(b.session->fault(), "");
}

TEST(FddUtilities, EscAndTheExitItemGoBackToTaskSelect)
{
    const struct {
        const char* name;
        std::vector<std::uint16_t> keys;
    } cases[] = {{"Esc", {keys::kEsc}}, {"item 9", {keys::kUp, keys::kEnter}}};
    for (const auto& c : cases) {
        Bench b(test_model(), {{.file = "LUSVAR.COM"}});
        // The main menu has ten items, so four steps up from item 1 pass 10, 9 and 8 and stop on
        // 7.
        b.keys({keys::kUp, keys::kUp, keys::kUp, keys::kUp, keys::kEnter});
        ASSERT_EQ(b.line(1).substr(0, 17), "[ FDD UTILITIES ]") << c.name;
        for (const std::uint16_t k : c.keys) b.session->press(k);
        b.session->run_until_idle();
        EXPECT_EQ(b.line(3).substr(0, 18), "DIAGNOSTICS MENU :") << c.name;
        // Item n of the main menu is on row 4 + n, so item 7 is row 11.
        EXPECT_EQ(b.highlighted(5, 10), 11) << c.name << ": the main menu stays on item 7";
        EXPECT_TRUE(b.starts->empty()) << c.name;
    }
}

TEST(ComFileLoad, MainMenuItemsStartTheirProgramsAndComeBack)
{
    const struct {
        int item;
        const char* file;
    } cases[] = {{2, "KOMBREV.COM"}, {4, "OMBLEK.COM"}};
    for (const auto& c : cases) {
        // Both programs are on the floppy, so starting the wrong one shows up as a wrong file name
        // and not as a failed start.
        Bench b(test_model(), {{.file = "KOMBREV.COM"}, {.file = "OMBLEK.COM"}});
        for (int i = 1; i < c.item; ++i) b.session->press(keys::kDown);
        b.keys({keys::kEnter});
        ASSERT_EQ(b.starts->size(), 1u) << c.file << " " << b.session->fault();
        EXPECT_EQ(b.starts->front().file, c.file);
        EXPECT_EQ(b.line(3).substr(0, 18), "DIAGNOSTICS MENU :") << c.file;
        EXPECT_EQ(b.highlighted(5, 10), 4 + c.item) << c.file;
    }
}

TEST(ComFileLoad, MissingProgramShowsTheNoticeAndEnterGoesBack)
{
    // The program is registered but its file is left off the floppy, so the start fails when DOS
    // looks for the file.
    Bench b(test_model(), {{.file = "KOMBREV.COM", .on_floppy = false}});
    b.keys({keys::kDown, keys::kEnter});
    // The notice's line feed on the last row moves its first two lines up one row.
    EXPECT_EQ(b.line(22).substr(0, 19), "Error reading file ");
    EXPECT_EQ(b.line(23).substr(0, 36), "Reinsert DIAGNOSTIC disk in drive A ");
    EXPECT_EQ(b.line(24).substr(0, 18), "Press [Enter] key ");
    b.session->type("x");
    b.session->run_until_idle();
    EXPECT_EQ(b.line(24).substr(0, 18), "Press [Enter] key ") << "only Enter goes on";
    b.keys({keys::kEnter});
    EXPECT_EQ(b.line(3).substr(0, 18), "DIAGNOSTICS MENU :");
    EXPECT_EQ(b.highlighted(5, 10), 6);
    EXPECT_TRUE(b.starts->empty());
    EXPECT_EQ(b.session->fault(), "");
}

// The pointing-device sub-test's program under a form whose keyboard test goes on at the normal entry.
TEST(ComFileLoad, FailedStartEndsTheItemAsAnError)
{
    const struct {
        const char* name;
        bool on_floppy;
        char error_stop;
        // With this set, start_and_go_back leaves for the menu before it reaches
        // end_item_as_error, so the failed start writes no record.
        bool failure_aborts;
        std::vector<std::uint16_t> keys;
        std::size_t records;
    } cases[] = {
        {"started: a pass", true, '2', false, {}, 0},
        {"missing: an error", false, '2', false, {keys::kEnter}, 1},
        // RETRY starts the program again, CONTINUE goes on at the normal entry.
        {"missing, error stop: retry, then continue", false, '1', false, {keys::kEnter, 0x0433, keys::kEnter, 0x0332},
         2},
        {"missing, a form that aborts after the notice", false, '2', true, {keys::kEnter}, 0},
    };
    for (const auto& c : cases) {
        ModelData model = test_model();
        model.variants.com_file_load.way_back = forms::back_keyboard_and_sound_to_test();
        model.variants.com_file_load.failure_aborts = c.failure_aborts;
        // The outer pointer exists before the Bench does; the body fills in the inner one once it
        // has a program to attach the callback to.
        auto records = std::make_shared<std::shared_ptr<std::vector<Record>>>();
        Bench b(model, {{.file = "ZIRVOK.COM", .on_floppy = c.on_floppy}}, [&c, records](ModelProgram& p) {
            *records = note_records(p);
            prepare_item(p, 0x34, c.error_stop);
            // The jump table has one word per item, so item 34h is at offset 68h. Pointing it at
            // COM FILE LOAD makes TEST CONTROL enter the routine by its usual jump.
            p.image(static_cast<std::uint16_t>(p.layout().item_jump_table + 2 * 0x34))
                .set_word(0, p.layout().routine(Routine::ComFileLoad));
            p.jump(Routine::TestControl);
        });
        // The machine runs until idle after each key, so a key arrives when the program is waiting
        // for it. In the retry case Enter closes the notice and the first record is made, '3'
        // retries, the second Enter closes the second notice and makes the second record, and '2'
        // continues.
        for (const std::uint16_t k : c.keys) b.keys({k});
        ASSERT_TRUE(*records) << c.name;
        ASSERT_EQ((*records)->size(), c.records) << c.name << " " << b.session->fault();
        for (const Record& r : **records) {
            EXPECT_EQ(r.status, kNotStarted) << c.name;
            EXPECT_EQ(r.group, 3) << c.name;
        }
        EXPECT_EQ(b.starts->size(), c.on_floppy ? 1u : 0u) << c.name;
        // A pass, an error and an abort end on the same screen, so the record count is what tells
        // them apart.
        EXPECT_EQ(b.line(8).substr(0, 15), "SUB-TEST MENU :") << c.name << "\n" << b.session->screen().text();
        EXPECT_EQ(b.session->fault(), "") << c.name;
    }
}

TEST(DriverStarters, ReturnOnlyOnceTheDriverServesItsVector)
{
    // 78h is the vector checked for the CD-ROM driver and 80h the one for the infrared driver.
    // Installing 78h while the infrared starter runs must therefore count as a failure.
    const Auxiliary installs{.file = "FERVASK.COM", .also = install_vector(0x78)};
    const struct {
        const char* name;
        bool infrared;
        // Entries 0 to 6 exist, so 7 makes the table lookup fail before any file is opened.
        std::uint8_t entry;
        Auxiliary driver;
        std::vector<std::uint16_t> keys;
        bool returned;
    } cases[] = {
        {"installs and stays", false, 6, installs, {}, true},
        {"infrared installs and stays", true, 6, {.file = "FERVASK.COM", .also = install_vector(0x80)}, {}, true},
        {"installs the other driver's vector", true, 6, installs, {}, false},
        {"ends without its vector", false, 6, {.file = "FERVASK.COM"}, {}, false},
        {"an entry the table lacks", false, 7, installs, {keys::kEnter}, false},
        {"not on the floppy", false, 6, {.file = "FERVASK.COM", .also = install_vector(0x78), .on_floppy = false},
         {keys::kEnter}, false},
    };
    for (const auto& c : cases) {
        ModelData model = test_model();
        // The starter under test gets the case's entry; the other gets FFh, which is past the
        // table, so mixing up the two fields makes the start fail.
        model.cdrom_driver_entry = c.infrared ? 0xFF : c.entry;
        model.ir_driver_entry = c.infrared ? c.entry : 0xFF;
        model.variants.com_file_load.way_back = forms::back_by_diagnostic_task(true);
        model.variants.com_file_load.driver_start_sets_sub_test = true;
        auto records = std::make_shared<std::shared_ptr<std::vector<Record>>>();
        auto returned = std::make_shared<bool>(false);
        auto vector = std::make_shared<machine::CodeAddress>();
        auto sub_test = std::make_shared<std::uint8_t>(0);
        const bool infrared = c.infrared;
        Bench b(model, {c.driver}, [records, returned, vector, sub_test, infrared](ModelProgram& p) {
            *records = note_records(p);
            // With ERROR STOP the failures stay on the screen at HALT OPERATION.
            prepare_item(p, infrared ? 0x76 : 0xD1, '1');
            // Starts at 6 so that the change to 1 made by a successful driver start can be seen.
            p.sys().set_byte(sys::kSubTest, 6);
            // The starters come back here only on success. After a failure the lines below do not
            // run and `returned` keeps its false.
            if (infrared) load_ir_driver(p);
            else load_cdrom_driver(p);
            *returned = true;
            *vector = p.machine().vector(infrared ? 0x80 : 0x78);
            *sub_test = p.sys().byte(sys::kSubTest);
        });
        for (const std::uint16_t k : c.keys) b.keys({k});
        EXPECT_EQ(*returned, c.returned) << c.name << " " << b.session->fault();
        ASSERT_TRUE(*records) << c.name;
        // A driver that ran but left its vector unset is logged just like one that never started.
        EXPECT_EQ((*records)->size(), c.returned ? 0u : 1u) << c.name;
        if (c.returned) {
            ASSERT_EQ(b.starts->size(), 1u) << c.name;
            // The vector must lead into the block of the program that was started, not merely be
            // non-zero.
            EXPECT_EQ(vector->segment, b.starts->front().psp) << c.name << ": the resident driver's code";
            EXPECT_EQ(*sub_test, 1) << c.name;
        } else {
            EXPECT_TRUE(b.session->screen().text().find("Driver not installed") != std::string::npos) << c.name;
            ASSERT_FALSE((*records)->empty()) << c.name;
            EXPECT_EQ((*records)->front().status, kNotStarted) << c.name;
            EXPECT_EQ((*records)->front().group, c.infrared ? 7 : 13) << c.name;
        }
        EXPECT_EQ(b.session->fault(), "") << c.name;
    }
}

// The resident driver keeps its memory, so the second program is loaded higher than the first.
// Neither of them may reach the 64 KB log segment.
TEST(ComFileLoad, LogSegmentIntactAfterAResidentDriverAndAnotherProgram)
{
    ModelData model = test_model();
    model.cdrom_driver_entry = 6;
    model.variants.com_file_load.way_back = forms::back_by_diagnostic_task(true);
    // The copy program writes all of its own 64 KB.
    const Auxiliary copy{.file = "MEKROL.COM", .also = [](machine::Machine& m, machine::Registers& entry) {
                             // Writing begins behind the PSP, which DOS still needs to end the
                             // program and return to its parent.
                             for (std::uint32_t off = machine::dos::psp::kSize; off < 0x10000; ++off)
                                 m.write8(entry.ds, static_cast<std::uint16_t>(off), 0xA5);
                         }};
    const Auxiliary driver{.file = "FERVASK.COM", .also = install_vector(0x78)};
    auto outcome = std::make_shared<std::pair<bool, bool>>(false, false); // second start, log intact
    Bench b(model, {driver, copy}, [outcome](ModelProgram& p) {
        prepare_item(p, 0xD1, '2');
        const std::uint16_t log = floppy::log_segment(p);
        // The pattern runs 03h, 0Ah, 11h and so on, and takes on 256 different values before it
        // repeats. Only one byte in 256 equals the A5h the copy program writes, so an overwritten
        // stretch cannot go unnoticed.
        const auto pattern = [](std::uint32_t off) { return static_cast<std::uint8_t>(off * 7 + 3); };
        // The counter is 32 bits wide because a 16-bit one would wrap to 0 and never reach 10000h.
        for (std::uint32_t off = 0; off < 0x10000; ++off) {
            p.machine().write8(log, static_cast<std::uint16_t>(off), pattern(off));
        }
        load_cdrom_driver(p);
        // Entry 2 is MEKROL.COM. It is started directly, without the menu, so that control comes
        // back here to compare the log.
        p.vars().set_byte(vars::kAuxiliaryIndex, 2);
        outcome->first = start_auxiliary(p);
        bool intact = true;
        for (std::uint32_t off = 0; off < 0x10000 && intact; ++off) {
            intact = p.machine().read8(log, static_cast<std::uint16_t>(off)) == pattern(off);
        }
        outcome->second = intact;
    });
    EXPECT_TRUE(outcome->first) << b.session->fault();
    EXPECT_TRUE(outcome->second);
    ASSERT_EQ(b.starts->size(), 2u);
    // The driver's block ends at its PSP + 40h and the next block's header takes a paragraph, so
    // the second PSP is at + 41h or higher.
    EXPECT_GT(b.starts->at(1).psp, b.starts->at(0).psp + 0x40) << "the copy program lies above the resident driver";
}

TEST(ComFileLoad, PathEndsWithAZeroRightAfterTheName)
{
    // 3 + 112 + 1 characters. With a name of 11 and the closing zero the path takes exactly 128
    // bytes.
    const std::string long_directory = "A:\\" + std::string(112, 'X') + "\\"; // 116 characters
    const struct {
        const char* name;
        std::string directory;
        // MEKROL.COM has 10 characters, so a width of 11 leaves one blank before the zero and 12
        // leaves two; the zero follows the padded entry, not the bare name.
        std::uint8_t width;
        std::vector<std::uint16_t> keys;
        // The long directory fails although its path is complete, because the floppy has no such
        // directory.
        bool started;
        std::string path; // the buffer up to and with its zero
    } cases[] = {
        {"own directory", "A:\\DIAG\\", 11, {}, true, std::string("A:\\DIAG\\MEKROL.COM \0", 20)},
        {"entries of 12", "A:\\DIAG\\", 12, {}, true, std::string("A:\\DIAG\\MEKROL.COM  \0", 21)},
        {"long directory", long_directory, 11, {keys::kEnter}, false,
         long_directory + std::string("MEKROL.COM \0", 12)},
        // One character more and the name would not fit: nothing is written, the start fails.
        {"too long", long_directory + "Y", 11, {keys::kEnter}, false, long_directory + "Y" + std::string(1, '\0')},
    };
    for (const auto& c : cases) {
        ModelData model = test_model();
        model.auxiliary_entry_width = c.width;
        auto seen = std::make_shared<std::pair<bool, std::string>>();
        Bench b(model, {{.file = "MEKROL.COM"}}, [&c, seen](ModelProgram& p) {
            machine::RecordView v = p.vars();
            v.set_text(vars::kPathBuffer, c.directory);
            // This zero ends the bare directory; the too-long case expects to find it untouched.
            v.set_byte(static_cast<std::uint16_t>(vars::kPathBuffer + c.directory.size()), 0);
            // The directory and its length are set by hand because this body does not call
            // prepare_item.
            v.set_word(vars::kDirectoryLength, static_cast<std::uint16_t>(c.directory.size()));
            v.set_byte(vars::kAuxiliaryIndex, 2);
            seen->first = start_auxiliary(p);
            // Read by length and not up to a zero, so the place of the zero is compared too.
            seen->second = v.text(vars::kPathBuffer, static_cast<std::uint32_t>(c.path.size()));
        });
        for (const std::uint16_t k : c.keys) b.keys({k});
        EXPECT_EQ(seen->first, c.started) << c.name << " " << b.session->fault();
        EXPECT_EQ(seen->second, c.path) << c.name;
        EXPECT_EQ(b.starts->size(), c.started ? 1u : 0u) << c.name;
    }
}

} // namespace
} // namespace framework::comload
