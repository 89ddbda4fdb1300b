#include "framework/menus/task_select.h"

#include <cstring>

#include <gtest/gtest.h>

#include "framework/image/sys_parameter.h"
#include "framework/program/program_testing.h"
#include "machine/devices/key_words.h"

namespace framework {
namespace {

namespace keys = machine::keys;

// The program from TASK SELECT on, in the state the start-up leaves.
struct Menus {
    explicit Menus(ModelData m = testing::reference_model()) : model(std::move(m))
    {
        session = testing::start_body(model, testing::reference_machine(),
                                      [](ModelProgram& p) { p.jump(Routine::TaskSelect); });
        session->run_until_idle();
    }
    void keys(std::initializer_list<std::uint16_t> words)
    {
        for (const std::uint16_t w : words) session->press(w);
        session->run_until_idle();
    }
    std::string line(int row) { return session->screen().line(row); }
    std::uint8_t attribute(int row, int column) { return session->screen().attribute(row, column); }
    // The one item row of `first`..`first + count - 1` drawn in reverse video.
    int highlighted(int first, int count, int column = 2)
    {
        int found = -1;
        for (int r = first; r < first + count; ++r) {
            if (attribute(r, column) == 0x70) {
                if (found >= 0) return -2;
                found = r;
            }
        }
        return found;
    }

    ModelData model;
    std::unique_ptr<testkit::Session> session;
};

TEST(TaskSelect, MainMenuScreen)
{
    Menus m;
    EXPECT_EQ(m.line(0).substr(0, 47), "KELDANO Personal Computer Txxxxxxx DIAGNOSTICS ");
    EXPECT_EQ(m.line(1).substr(0, 48), "Version 1.00 test                               ");
    EXPECT_EQ(m.line(3).substr(0, 18), "DIAGNOSTICS MENU :");
    const char* const items[10] = {"1 - DIAGNOSTIC TEST", "2 - HARD DISK FORMAT", "3 -", "4 - HEAD CLEANING",
                                   "5 - LOG UTILITIES", "6 - RUNNING  TEST", "7 - FDD UTILITIES",
                                   "8 - SYSTEM CONFIGURATION", "9 - EXIT TO MS-DOS", "0 - SETUP"};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(m.line(5 + i).substr(2, std::strlen(items[i])), items[i]);
    EXPECT_EQ(m.line(22).substr(60, 19), "\x18\x19\x1A\x1B : Select items");
    EXPECT_EQ(m.line(23).substr(60, 14), "Enter: Specify");
    EXPECT_EQ(m.line(24).substr(60, 11), "Esc  : Exit");
    // The whole 24-character item is highlighted, the others plain.
    for (int c = 2; c < 26; ++c) EXPECT_EQ(m.attribute(5, c), 0x70) << c;
    EXPECT_EQ(m.attribute(6, 2), 0x07);
    EXPECT_EQ(m.highlighted(5, 10), 5);
}

TEST(TaskSelect, CursorKeysWrapAndUnknownKeysDoNothing)
{
    const struct {
        const char* name;
        std::vector<std::uint16_t> keys;
        int row;
    } cases[] = {
        {"down", {keys::kDown}, 6},
        {"up wraps to SETUP", {keys::kUp}, 14},
        {"down wraps to item 1", {keys::kUp, keys::kDown}, 5},
        {"left and right ignored", {keys::kDown, keys::kLeft, keys::kRight}, 6},
        {"letters ignored", {keys::kDown, 0x1E61}, 6},
        {"item 3 has no action", {keys::kDown, keys::kDown, keys::kEnter}, 7},
        // The running-test edit comes back to the menu on the item chosen last.
        {"Shift+R redraws the menu", {keys::kDown, 0x1352}, 5},
    };
    for (const auto& c : cases) {
        Menus m;
        for (const std::uint16_t k : c.keys) m.session->press(k);
        m.session->run_until_idle();
        EXPECT_EQ(m.highlighted(5, 10), c.row) << c.name;
        EXPECT_EQ(m.line(3).substr(0, 18), "DIAGNOSTICS MENU :") << c.name;
    }
}

TEST(TaskSelect, EscLeavesTheProgram)
{
    Menus m;
    m.keys({keys::kEsc});
    EXPECT_TRUE(m.session->ended()) << m.session->fault();
    EXPECT_EQ(m.session->exit_code(), 0);
}

TEST(TestSelect, ScreenAndWayBack)
{
    Menus m;
    m.keys({keys::kEnter});
    EXPECT_EQ(m.line(3).substr(0, 22), "DIAGNOSTIC TEST MENU :");
    EXPECT_EQ(m.line(5).substr(2, 16), " 1 - SYSTEM TEST");
    EXPECT_EQ(m.line(16).substr(2, 26), "88 - ERROR RETRY COUNT SET");
    EXPECT_EQ(m.line(16).substr(31, 13), "[ FDD & HDD ]");
    EXPECT_EQ(m.line(17).substr(2, 29), "99 - EXIT TO DIAGNOSTICS MENU");
    EXPECT_EQ(m.line(22).substr(60, 4), "\x18\x19\x1A\x1B");
    EXPECT_EQ(m.highlighted(5, 13), 5);
    for (int c = 2; c < 31; ++c) EXPECT_EQ(m.attribute(5, c), 0x70) << c;

    // Esc goes back with the main menu's cursor on item 1; the test menu comes back on its first item.
    m.keys({keys::kDown, keys::kDown, keys::kEsc});
    EXPECT_EQ(m.line(3).substr(0, 18), "DIAGNOSTICS MENU :");
    EXPECT_EQ(m.highlighted(5, 10), 5);
    m.keys({keys::kEnter});
    EXPECT_EQ(m.highlighted(5, 13), 5);
    // The exit item does the same as Esc.
    m.keys({keys::kUp, keys::kEnter});
    EXPECT_EQ(m.line(3).substr(0, 18), "DIAGNOSTICS MENU :");
    // Shift+R is no key of the test menu.
    m.keys({keys::kEnter, keys::kDown, 0x1352});
    EXPECT_EQ(m.highlighted(5, 13), 6);
}

TEST(TestSelect, RetryItemCursor)
{
    for (const RetryItemCursor form : {RetryItemCursor::Stays, RetryItemCursor::BackToFirst}) {
        ModelData model = testing::reference_model();
        model.variants.retry_item_cursor = form;
        Menus m(model);
        m.keys({keys::kEnter, keys::kUp, keys::kUp, keys::kEnter});
        m.keys({keys::kEnter}); // the retry count kept as it is
        EXPECT_EQ(m.line(3).substr(0, 22), "DIAGNOSTIC TEST MENU :");
        EXPECT_EQ(m.highlighted(5, 13), form == RetryItemCursor::Stays ? 16 : 5);
    }
}

TEST(Menus, CtrlBreakRedrawsTheLevelWithItsCursor)
{
    Menus m;
    m.keys({keys::kEnter, keys::kDown, keys::kDown, keys::kDown, keys::kDown, keys::kCtrlBreak});
    EXPECT_EQ(m.line(3).substr(0, 22), "DIAGNOSTIC TEST MENU :");
    EXPECT_EQ(m.highlighted(5, 13), 9);
    // The flag is used up: the next key moves the cursor as usual.
    m.keys({keys::kDown});
    EXPECT_EQ(m.highlighted(5, 13), 10);
    // In the main menu, Ctrl+C does the same.
    m.keys({keys::kEsc, keys::kDown, keys::kCtrlC});
    EXPECT_EQ(m.line(3).substr(0, 18), "DIAGNOSTICS MENU :");
    EXPECT_EQ(m.highlighted(5, 10), 6);
}

// A test menu of 16 items keeps every cursor position, also the last one, through a break.
TEST(Menus, SixteenItems)
{
    ModelData model = testing::reference_model();
    model.test_menu_items = {" 1 - SYSTEM TEST", " 2 - MEMORY TEST", " 3 - KEYBOARD TEST", " 4 - DISPLAY TEST",
                             " 5 - FLOPPY DISK TEST", " 6 - PRINTER TEST", " 7 - ASYNC TEST",
                             " 8 - HARD DISK TEST", " 9 - REAL TIMER TEST", "10 - NDP TEST",
                             "11 - EXPANSION TEST", "12 - SOUND TEST", "13 - CD-ROM TEST", "14 - MODEM TEST",
                             "88 - ERROR RETRY COUNT SET", "99 - EXIT TO DIAGNOSTICS MENU"};
    Menus m(model);
    m.keys({keys::kEnter, keys::kUp});
    EXPECT_EQ(m.highlighted(5, 16), 20);
    m.keys({keys::kCtrlBreak});
    EXPECT_EQ(m.highlighted(5, 16), 20);
    m.keys({keys::kUp, keys::kEnter}); // the retry item, 15
    m.keys({keys::kEnter});            // its count kept
    EXPECT_EQ(m.highlighted(5, 16), 19);
    m.keys({keys::kDown, keys::kDown});
    EXPECT_EQ(m.highlighted(5, 16), 5);
}

} // namespace
} // namespace framework
