// Every model program of the launcher's suite: it boots on its default machine to its first menu, and that menu
// and its test menu match their reviewed dumps (models/NAME/testdata; a missing one fails); every sub-test of its
// test menu leads to the module behind it or says plainly that the test is not there, never back to the menu
// without a word; every entry of its error tables is found by the program's own look-up. A program added to
// the suite is covered here at once.
#include "app/suite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "console/screen_text.h"
#include "framework/errors/error_messages.h"
#include "framework/image/sys_parameter.h"
#include "framework/program/program_testing.h"
#include "machine/devices/key_words.h"
#include "testkit/golden.h"
#include "testkit/session.h"

namespace app {
namespace {

namespace keys = machine::keys;

std::unique_ptr<testkit::Session> boot(const machine::ProgramInfo& info)
{
    auto s = std::make_unique<testkit::Session>(info.default_profile(), suite_programs(), info.name);
    s->run_until_idle();
    return s;
}

void press(testkit::Session& s, std::uint16_t key)
{
    s.press(key);
    s.run_until_idle();
}

std::string golden_page(const framework::ModelData& m, const std::string& page)
{
    return testkit::golden("models/" + m.name + "/testdata/" + page);
}

bool contains(const std::vector<std::uint8_t>& codes, std::uint8_t code)
{
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

// The option questions of a group (a drive, its media, a start track, the hard-disk options), each answered
// with a value every program takes, until the menu comes.
void answer_questions(testkit::Session& s)
{
    for (int guard = 0; guard < 12; ++guard) {
        const std::string line = s.screen().line(s.peek(0x40, 0x51));
        if (line.find("? ") == std::string::npos) return;
        const char* typed = line.find("drive number select") != std::string::npos ? "1"
                            : line.find("Media in drive") != std::string::npos ? "3"
                            : line.find("2HD Media mode") != std::string::npos ? "2"
                                                                                : "";
        for (const char* c = typed; *c; ++c) {
            s.type(std::string(1, *c));
            s.run_until_idle();
        }
        press(s, keys::kEnter);
    }
}

TEST(Suite, EveryProgramBootsToItsFirstMenuAsItsReviewedDumpsShow)
{
    ASSERT_FALSE(suite_models().empty());
    for (const SuiteModel& sm : suite_models()) {
        const machine::ProgramInfo info = sm.program();
        SCOPED_TRACE(info.name);
        auto s = boot(info);
        ASSERT_FALSE(s->ended()) << s->fault();
        EXPECT_EQ(console::dump_screen(s->screen()), golden_page(sm.model(), "task_select.txt"));
        press(*s, keys::kEnter);
        EXPECT_EQ(console::dump_screen(s->screen()), golden_page(sm.model(), "test_select.txt"));
    }
}

// SUB-TEST SEL's item `sub_test` of TEST SELECT's item `group` of a freshly booted program, the group's questions
// answered; then what SUB-TEST SEL shows for the choice.
std::unique_ptr<testkit::Session> choose(const machine::ProgramInfo& info, std::size_t group, std::size_t sub_test)
{
    auto s = boot(info);
    press(*s, keys::kEnter);
    for (std::size_t i = 1; i < group; ++i) press(*s, keys::kDown);
    press(*s, keys::kEnter);
    answer_questions(*s);
    EXPECT_TRUE(s->screen().contains("SUB-TEST MENU :")) << "a group of the test menu without its sub-test menu";
    for (std::size_t i = 1; i < sub_test; ++i) press(*s, keys::kDown);
    press(*s, keys::kEnter);
    return s;
}

// What the operator must never see: the sub-test menu again, with no result of a run and no word on why.
bool came_back_without_a_word(testkit::Session& s)
{
    return s.screen().contains("SUB-TEST MENU :") && s.screen().line(0).substr(18, 11) == std::string(11, ' ') &&
           !s.screen().contains("*** Test not available ***");
}

TEST(Suite, EverySubTestLeadsToItsModuleOrSaysItIsNotThere)
{
    for (const SuiteModel& sm : suite_models()) {
        const framework::ModelData& model = sm.model();
        const machine::ProgramInfo info = sm.program();
        // The items before the retry item and the exit are the groups, by number.
        for (std::size_t item = 1; item + 2 <= model.test_menu_items.size(); ++item) {
            const auto group = static_cast<std::uint8_t>(item);
            if (contains(model.refused_test_items, group)) continue;
            const auto data = std::find_if(model.groups.begin(), model.groups.end(),
                                           [group](const framework::GroupData& g) { return g.group == group; });
            ASSERT_NE(data, model.groups.end()) << info.name << " " << model.test_menu_items[item - 1];
            for (std::size_t sub_test = 1; sub_test <= data->items.size(); ++sub_test) {
                const auto code = static_cast<std::uint8_t>(group << 4 | sub_test);
                // An auxiliary program's item starts it (its own tests show that); a refused one is refused silently.
                if (contains(model.auxiliary_items, code) || contains(model.refused_subtests, code)) continue;
                SCOPED_TRACE(info.name + " " + data->items[sub_test - 1]);
                auto s = choose(info, item, sub_test);
                if (s->screen().contains("TEST  LOOP     : ")) {
                    // One pass that does not halt: TEST LOOP and ERROR STOP both NO.
                    for (const std::uint16_t k : {keys::kRight, keys::kDown, keys::kRight, keys::kEnter}) press(*s, k);
                }
                EXPECT_FALSE(came_back_without_a_word(*s)) << console::dump_screen(s->screen());
                EXPECT_FALSE(s->ended()) << s->fault();
            }
        }
    }
}

TEST(Suite, EveryErrorTableEntryIsFoundByTheProgramsLookUp)
{
    for (const SuiteModel& sm : suite_models()) {
        const framework::ModelData& model = sm.model();
        const machine::ProgramInfo info = sm.program();
        SCOPED_TRACE(info.name);
        framework::ModelProgram* program = nullptr;
        auto s = framework::testing::start_info(
            framework::testing::test_program_info(model, info.default_profile(),
                                                  [&program](framework::ModelProgram& p) {
                                                      program = &p;
                                                      p.run();
                                                  }),
            info.default_profile(), "");
        s->run_until_idle();
        ASSERT_NE(program, nullptr);
        for (const framework::GroupData& g : model.groups) {
            for (const framework::ErrorEntry& e : g.errors) {
                machine::RecordView sys = program->sys();
                sys.set_byte(framework::sys::kTestGroup, static_cast<std::uint8_t>(g.group | framework::errors::kLookupOnly));
                sys.set_byte(framework::sys::kErrorStatus, e.code);
                const std::optional<std::uint16_t> at = framework::errors::show_error_message(*program);
                ASSERT_TRUE(at.has_value());
                std::string expected = e.message;
                expected.resize(framework::errors::kMessageLength, ' ');
                EXPECT_EQ(program->image(*at).text(0, framework::errors::kMessageLength), expected)
                    << "group " << int(g.group) << " code " << int(e.code);
            }
        }
    }
}

} // namespace
} // namespace app
