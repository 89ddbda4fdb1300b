#include "machine/devices/controller_registers.h"

#include <gtest/gtest.h>

#include "machine/assembly/machine.h"

namespace machine {
namespace {

// Through the machine's ports, as the programs reach them.
TEST(ControllerRegisters, TheCacheControlAndTheIndexBehindTheirPorts)
{
    Machine m{Profile{}};
    m.out8(ControllerRegisters::kIndexPort, ControllerRegisters::kCacheControl);
    EXPECT_EQ(m.in8(ControllerRegisters::kDataPort), ControllerRegisters::kCacheControlAtPowerOn);
    EXPECT_EQ(m.in8(ControllerRegisters::kIndexPort), 0xB5) << "the index reads back";
    m.out16(ControllerRegisters::kIndexPort, 0x3A20); // index 20h, value 3Ah in one word
    EXPECT_EQ(m.controller_registers().value(0x20), 0x3A);
    EXPECT_EQ(m.controller_registers().value(0xB5), ControllerRegisters::kCacheControlAtPowerOn);
    EXPECT_EQ(m.in8(ControllerRegisters::kDataPort), 0x3A) << "the index stays where the word left it";
    m.out16(ControllerRegisters::kIndexPort, 0x00B5);
    EXPECT_FALSE(m.controller_registers().cache_on());
    m.power_cycle();
    EXPECT_TRUE(m.controller_registers().cache_on());
    EXPECT_EQ(m.controller_registers().value(0x20), 0x00);
}

} // namespace
} // namespace machine
