// The forms of the System Configuration Test on the factory bench's program: the programs whose F6 runs the
// firmware lines only, and the CPU-number prefix of the prompt.
#include <gtest/gtest.h>

#include "factory/factory_testing.h"

namespace factory::testing {
namespace {

// F6 after the setup program: the firmware lines only (drawn when one is NG, as the bench's machine has none of
// the header's chips), no CPU number, and the menu again with the run cleared.
TEST(ConfigurationForms, FirmwareLinesOnlyGoBackToTheMenu)
{
    FactoryForm form = test_form();
    form.configuration.run = ConfigurationRun::FirmwareLines;
    FactoryBench b(form);
    b.start("2");
    b.keys({kF6, keys::kEsc});
    EXPECT_TRUE(b.advance_until("Line test menu")) << b.text();
    EXPECT_FALSE(b.shows("Press CPU number"));
    EXPECT_EQ(b.floppy_log(39)[kFunction], 0);
}

TEST(ConfigurationForms, ThePromptNamesTheProgramsPrefix)
{
    FactoryForm form = test_form();
    form.configuration.cpu_prefix = "PCN0";
    FactoryBench b(form);
    b.start("2");
    b.keys({kF6, keys::kEsc});
    EXPECT_TRUE(b.advance_until("Press CPU number (PCN0nnnn) = ")) << b.text();
}

} // namespace
} // namespace factory::testing
