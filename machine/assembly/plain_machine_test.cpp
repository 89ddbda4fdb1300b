// A machine built from a default profile is a plain AT-class PC of no model: what a program finds where the maker's
// machines carry their identity.
#include <gtest/gtest.h>

#include <string>

#include "machine/assembly/machine.h"
#include "machine/bios/rom.h"
#include "machine/bios/setup_items.h"

namespace machine {
namespace {

std::string text_at(Machine& m, std::uint16_t seg, std::uint16_t off, std::uint16_t n)
{
    std::string s;
    for (std::uint16_t i = 0; i < n; ++i) s += static_cast<char>(m.read8(seg, static_cast<std::uint16_t>(off + i)));
    return s;
}

TEST(PlainMachine, ShowsTheAtsModelAndNoMakersNamesVersionsOrSetupItems)
{
    Machine m{Profile{}};
    m.post();
    EXPECT_EQ(m.read8(0xF000, 0xFFFE), 0xFC) << "the AT's model byte";

    Registers table;
    table.ah = 0xC0;
    m.interrupt(0x15, table);
    ASSERT_FALSE(table.cf());
    EXPECT_EQ(text_at(m, table.es, static_cast<std::uint16_t>(table.bx + rom::kConfigMakerName), 7), "       ");
    EXPECT_EQ(text_at(m, 0xF000, rom::kVersionText, 5), "     ") << "no version text in the ROM";

    // The keyboard controller's version command answers blanks where the maker's puts its version.
    m.cpu().cli(); // the answer is the program's, not the keyboard interrupt's
    m.out8(0x64, 0xAC);
    EXPECT_EQ(m.in8(0x60), ' ');

    Registers open;
    open.ax = SetupItems::kOpen;
    m.interrupt(0x15, open);
    Registers read;
    read.ax = SetupItems::kRead;
    read.bx = 0x0105;
    m.interrupt(0x15, read);
    EXPECT_TRUE(read.cf());
    EXPECT_EQ(read.ah, static_cast<std::uint8_t>(SetupItems::Status::NoSuchItem)) << "no setup items of the maker's";
}

} // namespace
} // namespace machine
