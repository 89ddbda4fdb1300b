// A module's variable layout is checked when the program's image is laid: a fault names the program, the
// module and the variables.
#include "framework/module/variable_layout.h"

#include <gtest/gtest.h>

#include "framework/program/program_image.h"
#include "framework/program/program_testing.h"
#include "machine/core/signals.h"

namespace framework::module {
namespace {

TEST(ModuleVariables, LayoutIsCheckedWhenTheModuleIsLaid)
{
    const struct {
        const char* name;
        std::uint8_t unit_bytes;
        std::vector<ModuleVariable> variables;
        const char* fault; // nullptr: laid
    } cases[] = {
        {"side by side up to the end", 5, {{"kRecord", 0, 5}, {"kCount", 5, 1}, {"kText", 6, 10}}, nullptr},
        {"two variables on one byte", 0, {{"kCount", 4, 2}, {"kPattern", 5, 2}},
         "TESTPROG group 1 (SYSTEM TEST): the module variables \"kCount\" (+4, 2 bytes) and \"kPattern\" (+5, 2 "
         "bytes) overlap"},
        {"one inside another, listed out of order", 0, {{"kFlag", 9, 1}, {"kBuffer", 8, 4}},
         "TESTPROG group 1 (SYSTEM TEST): the module variables \"kBuffer\" (+8, 4 bytes) and \"kFlag\" (+9, 1 "
         "byte) overlap"},
        {"past the module's space", 0, {{"kText", 10, 7}},
         "TESTPROG group 1 (SYSTEM TEST): the module variable \"kText\" (+10, 7 bytes) runs past its 16 bytes of "
         "variables"},
        {"no size", 0, {{"kNothing", 3, 0}},
         "TESTPROG group 1 (SYSTEM TEST): the module variable \"kNothing\" (+3, 0 bytes) has no size"},
        {"a record copy larger than the variables", 17, {},
         "TESTPROG group 1 (SYSTEM TEST): the UnitRecord copy (17 bytes) runs past its 16 bytes of variables"},
    };
    for (const auto& c : cases) {
        ModelData model = testing::reference_model();
        model.groups = {{.group = 1, .title = "SYSTEM TEST", .items = {"01 - Once"}}};
        ModuleDefinition definition;
        definition.group = 1;
        definition.unit_bytes = c.unit_bytes;
        definition.variable_bytes = 16;
        definition.variables = c.variables;
        model.modules = {definition};
        try {
            build_program_image(model);
            EXPECT_EQ(c.fault, nullptr) << c.name;
        } catch (const machine::MachineFault& fault) {
            ASSERT_NE(c.fault, nullptr) << c.name << ": " << fault.what();
            EXPECT_EQ(std::string(fault.what()), c.fault) << c.name;
        }
    }
}

// The program stops at its start with the fault, before it runs anything.
TEST(ModuleVariables, AProgramWithAnOverlapStopsAtItsStart)
{
    ModelData model = testing::reference_model();
    ModuleDefinition definition;
    definition.group = 2;
    definition.variables = {{"kA", 0, 2}, {"kB", 1, 1}};
    model.modules = {definition};
    auto session = testing::start_program(model, testing::reference_machine());
    session->run_until_idle();
    EXPECT_TRUE(session->ended());
    EXPECT_NE(session->fault().find("TESTPROG group 2: the module variables \"kA\" (+0, 2 bytes) and \"kB\""),
              std::string::npos)
        << session->fault();
}

} // namespace
} // namespace framework::module
