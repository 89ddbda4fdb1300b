#include "framework/subtest/subtest_select.h"

#include <gtest/gtest.h>

#include "framework/image/sys_parameter.h"
#include "framework/image/variables.h"
#include "framework/program/program_testing.h"
#include "machine/bios/data_area.h"
#include "machine/devices/key_words.h"

namespace framework {
namespace {

namespace keys = machine::keys;

ModelData model_with_groups()
{
    ModelData m = testing::reference_model();
    m.groups = {
        {.group = 3, .title = "KEYBOARD TEST", .items = {"01 - Pressed key display", "02 - Pressed key code display"}},
        {.group = 5, .title = "FLOPPY DISK", .items = {"01 - Sequential read"}},
        {.group = 8,
         .title = "HARD DISK TEST",
         .items = {"01 - Sequential read", "02 - Address uniqueness", "03 - Random address/data",
                   "04 - Cross talk & peak shift", "05 - Write/read/compare(CE)", "06 - Write specified address",
                   "07 - Read  specified address"}},
    };
    // Modules with nothing behind their items: each item ends at once.
    for (const std::uint8_t group : {3, 5, 8}) m.modules.push_back({.group = group});
    // A group of the menus without a module in the program.
    m.groups.push_back({.group = 9, .title = "REAL TIME TEST", .items = {"01 - Real time"}});
    return m;
}

struct Menus {
    explicit Menus(ModelData m = model_with_groups()) : model(std::move(m))
    {
        session = testing::start_body(model, testing::reference_machine(), [this](ModelProgram& p) {
            program = &p;
            // As the start-up does: the first disk's parameters from the program's own copy.
            machine::Machine& m = p.machine();
            const machine::CodeAddress rom = m.vector(0x41);
            for (std::uint16_t i = 0; i < 16; ++i) {
                p.image(static_cast<std::uint16_t>(p.layout().hdd_par_table + i))
                    .set_byte(0, m.read8(rom.segment, static_cast<std::uint16_t>(rom.offset + i)));
            }
            m.set_vector(0x41, {p.segment(), p.layout().hdd_par_table});
            p.jump(Routine::TaskSelect);
        });
        session->run_until_idle();
    }
    // One key at a time, each taken before the next is pressed, as an operator types.
    void keys(std::initializer_list<std::uint16_t> words)
    {
        for (const std::uint16_t w : words) {
            session->press(w);
            session->run_until_idle();
        }
    }
    void type(const std::string& text)
    {
        for (const char c : text) {
            session->type(std::string(1, c));
            session->run_until_idle();
        }
        keys({keys::kEnter});
    }
    // TEST SELECT's item `n` from the main menu.
    void group(int n)
    {
        keys({keys::kEnter});
        for (int i = 1; i < n; ++i) keys({keys::kDown});
        keys({keys::kEnter});
    }
    bool shows(const char* text) { return session->screen().contains(text); }
    std::uint8_t fdd(std::uint16_t at) { return session->peek(program->segment(), program->layout().slot(HeaderSlot::Fdd) + at); }
    std::uint8_t hdd(std::uint16_t at) { return session->peek(program->segment(), program->layout().slot(HeaderSlot::Hdd) + at); }

    ModelData model;
    ModelProgram* program = nullptr;
    std::unique_ptr<testkit::Session> session;
};

TEST(FloppyOptions, DriveAndStartTrack)
{
    Menus m;
    m.group(5);
    EXPECT_TRUE(m.shows("Test drive number select (1:FDD#1,2:FDD#2,0:FDD1&2) ? "));
    m.keys({keys::kEnter}); // Enter alone is asked again
    m.type("3");
    EXPECT_FALSE(m.shows("Test start track"));
    m.type("2");
    m.keys({keys::kEnter}); // drive 2's medium: 2DD
    EXPECT_EQ(m.fdd(0), '2');
    EXPECT_TRUE(m.shows("Test start track         (Enter:0/dd:00-79) ? "));
    m.type("5");
    EXPECT_EQ(m.fdd(7), 5);
    EXPECT_EQ(m.fdd(8), 5);
    EXPECT_TRUE(m.shows("SUB-TEST MENU :"));
    EXPECT_TRUE(m.shows("01 - Sequential read"));
    EXPECT_TRUE(m.shows("99 - Exit to DIAGNOSTIC TEST MENU"));
}

// The range the question names is not enforced: two characters become a number as the screen service's
// decimal conversion makes it, each character's low four bits a digit.
TEST(FloppyOptions, AnyStartTrackIsTaken)
{
    const struct {
        const char* typed;
        std::uint8_t track;
    } cases[] = {{"99", 99}, {"79", 79}, {"x5", 85}};
    for (const auto& c : cases) {
        Menus m;
        m.group(5);
        m.type("1");
        m.keys({keys::kEnter}); // 2DD
        m.type(c.typed);
        EXPECT_TRUE(m.shows("SUB-TEST MENU :")) << c.typed;
        EXPECT_EQ(m.fdd(7), c.track) << c.typed;
        EXPECT_EQ(m.fdd(8), c.track) << c.typed;
    }
}

TEST(FloppyOptions, EnterAloneStartsAtTrackZero)
{
    Menus m;
    m.group(5);
    m.type("0");
    m.keys({keys::kEnter, keys::kEnter}); // both drives' media: 2DD
    m.keys({keys::kEnter});
    EXPECT_EQ(m.fdd(7), 0);
    EXPECT_TRUE(m.shows("SUB-TEST MENU :"));
}

TEST(HardDiskOptions, FirmwareRetryGoesIntoTheTablesAndTheDataArea)
{
    for (const bool retry : {true, false}) {
        Menus m;
        m.group(8);
        m.type("1");
        EXPECT_TRUE(m.shows("HDC F/W error retry      (1:yes,2:no) ? "));
        m.type("x"); // asked again
        if (retry) m.keys({keys::kEnter});
        else m.type("2");
        m.keys({keys::kEnter, keys::kEnter});
        EXPECT_TRUE(m.shows("SUB-TEST MENU :"));
        const std::uint16_t tables = m.program->layout().hdd_par_table;
        const std::uint8_t bits = retry ? 0x00 : 0xC0;
        EXPECT_EQ(m.session->peek(m.program->segment(), tables + 8) & 0xC0, bits);
        EXPECT_EQ(m.session->peek(m.program->segment(), tables + 16 + 8) & 0xC0, bits);
        EXPECT_EQ(m.session->peek(machine::bda::kSegment, machine::bda::kHardDiskControl) & 0xC0, bits);
        EXPECT_EQ(m.session->peek(m.program->segment(), m.program->layout().variables + vars::kHdcRetryAnswer),
                  retry ? '1' : '2');
        EXPECT_EQ(m.hdd(0), '1');
    }
}

TEST(RetryCount, SetForBothDiskGroups)
{
    const struct {
        const char* typed;
        std::uint8_t count;
    } cases[] = {{"", 3}, {"0", 0}, {"255", 255}};
    for (const auto& c : cases) {
        Menus m;
        m.keys({keys::kEnter, keys::kUp, keys::kUp, keys::kEnter});
        EXPECT_TRUE(m.shows("FDD & HDD Error retry count = 003 ? "));
        m.type("300"); // refused: asked again with the old count, the refused digits gone
        EXPECT_EQ(m.session->screen().line(20).substr(0, 40), "FDD & HDD Error retry count = 003 ?     ");
        m.type("1x"); // not a number: asked again
        EXPECT_EQ(m.session->screen().line(20).substr(0, 40), "FDD & HDD Error retry count = 003 ?     ");
        m.type(c.typed);
        EXPECT_TRUE(m.shows("DIAGNOSTIC TEST MENU :")) << c.typed;
        EXPECT_EQ(m.fdd(4), c.count) << c.typed;
        EXPECT_EQ(m.hdd(5), c.count) << c.typed;
    }
}

TEST(SubTestSel, KeyDisplaysSkipTheForm)
{
    Menus m;
    m.group(3);
    EXPECT_TRUE(m.shows("SUB-TEST MENU :"));
    m.keys({keys::kEnter});
    // The item ran and came back to the menu, without the form and without a loop.
    EXPECT_FALSE(m.shows("TEST  LOOP     : "));
    EXPECT_EQ(m.session->peek(m.program->segment(), m.program->layout().sys_parameter + sys::kTestLoop), '2');
}

TEST(SubTestSel, FormKeepsItsAnswers)
{
    Menus m;
    m.group(5);
    m.type("1");
    m.keys({keys::kEnter, keys::kEnter, keys::kEnter}); // the medium, the start track, the sub-test
    EXPECT_TRUE(m.shows("TEST  LOOP     : YES"));
    EXPECT_TRUE(m.shows("ERROR STOP     : YES"));
    m.keys({keys::kRight, keys::kDown, keys::kLeft, keys::kLeft, keys::kLeft});
    EXPECT_TRUE(m.shows("TEST  LOOP     : NO"));
    EXPECT_TRUE(m.shows("ERROR STOP     : NO"));
    m.keys({keys::kEsc}); // back to the sub-test menu, the answers kept
    EXPECT_TRUE(m.shows("SUB-TEST MENU :"));
    m.keys({keys::kEnter});
    EXPECT_TRUE(m.shows("TEST  LOOP     : NO"));
    EXPECT_TRUE(m.shows("ERROR STOP     : NO"));
}

TEST(SubTestSel, DestroyConfirmation)
{
    const struct {
        std::uint8_t field_flag;
        int sub_test;
        const char* typed;
        bool runs;
    } cases[] = {
        {1, 2, "DESTROYHD", true},
        {1, 2, "destroyhd", false},
        {1, 2, "DESTROYH", false},
        {1, 7, nullptr, true}, // never asked
        {1, 1, nullptr, true},
        {0, 2, nullptr, true},
    };
    for (const auto& c : cases) {
        Menus m;
        const std::uint16_t flag = m.program->layout().slot(HeaderSlot::FieldFlag);
        m.session->machine().memory().poke((std::uint32_t{m.program->segment()} << 4) + flag, c.field_flag);
        m.group(8);
        m.type("1");
        m.keys({keys::kEnter, keys::kEnter, keys::kEnter});
        for (int i = 1; i < c.sub_test; ++i) m.keys({keys::kDown});
        m.keys({keys::kEnter});
        if (c.typed) {
            EXPECT_TRUE(m.shows("[ The hard disk will be destroyed. ]"));
            m.type(c.typed);
            EXPECT_FALSE(m.shows("DESTROYH"));
        }
        EXPECT_EQ(m.shows("TEST  LOOP     : "), c.runs) << c.sub_test << " " << (c.typed ? c.typed : "");
    }
}

// A sub-test the program has nothing behind says so, and the menu comes back when a key is pressed; the form
// never shows.
TEST(SubTestSel, AnItemWithoutAModuleSaysItIsNotAvailable)
{
    Menus m;
    m.group(9);
    EXPECT_TRUE(m.shows("SUB-TEST MENU :"));
    m.keys({keys::kEnter});
    EXPECT_EQ(m.session->screen().line(16).substr(45, 26), "*** Test not available ***");
    EXPECT_FALSE(m.shows("TEST  LOOP     : "));
    m.keys({keys::kEsc}); // any key
    EXPECT_TRUE(m.shows("SUB-TEST MENU :"));
    EXPECT_FALSE(m.shows("not available"));
    EXPECT_FALSE(m.shows("TEST  LOOP     : "));
}

} // namespace
} // namespace framework
