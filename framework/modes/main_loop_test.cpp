// The main loop and the other places where the framework hands over to the factory modes, with the modes of a
// program that has none and with modes that note each call.
#include "framework/modes/main_loop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/modes/factory_modes.h"
#include "framework/module/module.h"
#include "framework/program/program_testing.h"
#include "framework/startup/startup.h"
#include "machine/devices/key_words.h"

namespace framework {
namespace {

namespace keys = machine::keys;
// A key word as INT 16H returns it: scan code 13h of the R key in the high byte, the character 'R'
// (52h) in the low byte.
constexpr std::uint16_t kShiftR = 0x1352;

// Modes that note each call; the entries that never return go on to TASK SELECT (or, in run modes '2' and '3',
// where TASK SELECT ends the run, back to MS-DOS). With `comes_back` the line test menu returns.
class NotingModes final : public FactoryModes {
public:
    void place_texts(ImageBuilder&) const override { calls.push_back("texts"); }
    void edit_running_test_list(ModelProgram&) const override { calls.push_back("edit"); }
    void check_line_run_time_limit(ModelProgram&) const override { calls.push_back("time limit"); }
    std::uint8_t run_system_configuration_test(ModelProgram&) const override
    {
        calls.push_back("configuration test");
        return 0;
    }

    // Mutable because the hooks are const and the model holds its modes through a pointer to
    // const; the tests still have to record the calls.
    mutable std::vector<std::string> calls;
    bool comes_back = false;

private:
    void line_test_menu(ModelProgram& p) const override
    {
        calls.push_back("line test menu");
        // The jump does not return. With comes_back set the hook simply ends, and
        // run_line_test_menu, which called it, then raises the fault.
        if (!comes_back) p.jump(Routine::TaskSelect);
    }
    void pcb_test(ModelProgram& p) const override
    {
        calls.push_back("PCB test");
        p.jump(Routine::TaskSelect);
    }
    void list_run_end(ModelProgram& p) const override
    {
        calls.push_back("run end");
        // A jump to TASK SELECT would loop here: in run modes '2' and '3' TASK SELECT asks for the
        // end of the run again. Leaving to MS-DOS ends the session instead.
        startup::exit_to_dos(p);
    }
    void running_test(ModelProgram& p) const override
    {
        calls.push_back("running test");
        p.jump(Routine::TaskSelect);
    }
};

// A group 1 whose only sub-test reports once and ends.
ModelData model_with_a_subtest()
{
    // Starts from the reference model and replaces its groups and modules, so the menu entry and
    // the module that runs behind it both belong to group 1.
    ModelData model = testing::reference_model();
    model.groups = {{.group = 1, .title = "SYSTEM TEST", .items = {"01 - Once"}}};
    module::ModuleDefinition definition;
    definition.group = 1;
    definition.subtests = {[](module::Module& m) {
        m.report({});
        m.normal_end();
    }};
    model.modules = {definition};
    return model;
}

// A running program and its model. The session is started from the member, since the parameter has
// been moved from by then, and it is declared after the model so that it is destroyed first. Modes
// the model points to belong to the test and must be declared before this object.
struct Program {
    Program(ModelData m, std::string tail) : model(std::move(m))
    {
        session = testing::start_program(model, testing::reference_machine(), tail);
        session->run_until_idle();
    }
    void press(std::initializer_list<std::uint16_t> words)
    {
        // All the words are queued before the program runs on, so one call can walk through
        // several menus.
        for (const std::uint16_t w : words) session->press(w);
        session->run_until_idle();
    }
    std::string line(int row) { return session->screen().line(row); }

    ModelData model;
    std::unique_ptr<testkit::Session> session;
};

TEST(MainLoop, WithoutFactoryModesTheLineAndPcbTestsAreRefused)
{
    for (const char* tail : {"2", "3", "3 1"}) {
        Program r(testing::reference_model(), tail);
        // The refusal is waiting for its key here, so the session is idle but must not have ended
        // yet.
        ASSERT_FALSE(r.session->ended()) << tail << ": " << r.session->fault();
        // The notice has 73 characters; comparing 74 also checks that a blank follows it. The next
        // line does the same with 34 and 35.
        EXPECT_EQ(r.line(11).substr(0, 74), "The line test (2) and the PCB test (3) are not available in this version. ")
            << tail;
        EXPECT_EQ(r.line(12).substr(0, 35), "Press any key to return to MS-DOS. ") << tail;
        r.press({keys::kEnter});
        EXPECT_TRUE(r.session->ended()) << tail << ": " << r.session->fault();
        // An empty fault tells the regular exit to MS-DOS from a session stopped by an error.
        EXPECT_EQ(r.session->fault(), "") << tail;
    }
}

TEST(MainLoop, WithoutFactoryModesTheRunningTestAndItsEditComeBackToTaskSelect)
{
    Program r(testing::reference_model(), "");
    // The edit does nothing without factory modes, so the menu must still be there after Shift+R
    // and must still take the next key.
    for (const std::uint16_t key : {kShiftR, keys::kDown}) {
        r.press({key});
        EXPECT_EQ(r.line(3).substr(0, 18), "DIAGNOSTICS MENU :");
    }
    // The loop above has already pressed Down once; these four make five, which leads from item 1
    // to item 6.
    r.press({keys::kDown, keys::kDown, keys::kDown, keys::kDown, keys::kEnter}); // item 6
    EXPECT_FALSE(r.session->ended()) << r.session->fault();
    EXPECT_EQ(r.line(3).substr(0, 18), "DIAGNOSTICS MENU :");
}

TEST(MainLoop, EachRunModeGoesToItsFactoryMode)
{
    const struct {
        const char* tail;
        std::vector<std::string> calls;
    } cases[] = {
        {"2", {"texts", "line test menu", "run end"}},
        {"3", {"texts", "PCB test", "run end"}},
        {"", {"texts"}},
    };
    for (const auto& c : cases) {
        // Fresh modes for each case, so that the calls of one run mode do not show up in the next.
        NotingModes modes;
        ModelData model = testing::reference_model();
        model.factory_modes = &modes;
        Program r(model, c.tail);
        EXPECT_EQ(modes.calls, c.calls) << c.tail;
        // Only the cases with a run mode end the session: their hook jumps to TASK SELECT, which
        // calls the end of the run, and that exits to MS-DOS. With an empty tail the first
        // character is 0 and the menu stays up.
        EXPECT_EQ(r.session->ended(), *c.tail != 0) << c.tail << ": " << r.session->fault();
        if (*c.tail == 0) {
            EXPECT_EQ(r.line(3).substr(0, 18), "DIAGNOSTICS MENU :");
        }
    }
}

TEST(MainLoop, TaskSelectAndTheEntriesCallTheFactoryModes)
{
    NotingModes modes;
    ModelData model = model_with_a_subtest();
    model.factory_modes = &modes;
    Program r(model, "");
    r.press({kShiftR});
    r.press({keys::kDown, keys::kDown, keys::kDown, keys::kDown, keys::kDown, keys::kEnter}); // item 6
    EXPECT_EQ(modes.calls, (std::vector<std::string>{"texts", "edit", "running test"}));
    EXPECT_EQ(r.line(3).substr(0, 18), "DIAGNOSTICS MENU :");

    // Item 1, group 1, sub-test 01 once: its report and its normal end each ask for the hour limit.
    modes.calls.clear();
    // The five Ups take back the five Downs that led to item 6 above.
    r.press({keys::kUp, keys::kUp, keys::kUp, keys::kUp, keys::kUp, keys::kEnter, keys::kEnter, keys::kEnter,
             keys::kRight, keys::kEnter});
    EXPECT_FALSE(r.session->ended()) << r.session->fault();
    EXPECT_EQ(modes.calls, (std::vector<std::string>{"time limit", "time limit"}));
}

TEST(MainLoop, AnEntryOfTheFactoryModesThatComesBackIsAFault)
{
    NotingModes modes;
    // Makes the line test menu return, which run mode '2' below reaches straight from the main
    // loop.
    modes.comes_back = true;
    ModelData model = testing::reference_model();
    model.factory_modes = &modes;
    Program r(model, "2");
    EXPECT_TRUE(r.session->ended());
    // The text starts with the model's name and contains the entry's name. It is searched for
    // rather than compared whole, so the session may put more around it.
    EXPECT_NE(r.session->fault().find("TESTPROG: the factory modes' line test menu came back"), std::string::npos)
        << r.session->fault();
}

} // namespace
} // namespace framework
