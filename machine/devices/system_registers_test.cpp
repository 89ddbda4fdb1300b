/*
 * Drives the register pair through a machine's ports: a register is selected at the index port,
 * then read or written at the data port. The tests cover the profile's start values, the index
 * staying put, the reload at a power cycle and the status bit that a profile fault forces on.
 */
#include "machine/devices/system_registers.h"

#include <gtest/gtest.h>

#include "machine/assembly/machine.h"

namespace machine {
namespace {

Profile with_registers()
{
    Profile p;
    p.system_registers.values[0xDA] = 0x02;
    p.system_registers.values[0xE1] = 0x01;
    return p;
}

// Leaves `index` selected, so a later access to the data port reaches that same register.
std::uint8_t read_register(Machine& m, std::uint8_t index)
{
    m.out8(SystemRegisters::kIndexPort, index);
    return m.in8(SystemRegisters::kDataPort);
}

// Through the machine's ports, as the programs reach them.
TEST(SystemRegisters, ProfileValuesBehindTheIndexAndDataPorts)
{
    Machine m{with_registers()};
    EXPECT_EQ(read_register(m, 0xDA), 0x02);
    EXPECT_EQ(read_register(m, 0xE1), 0x01);
    EXPECT_EQ(read_register(m, 0x6F), 0x00) << "a register the profile does not name";
    EXPECT_EQ(m.in8(SystemRegisters::kIndexPort), 0x6F) << "the index reads back";
}

TEST(SystemRegisters, WriteChangesOnlyTheSelectedRegisterAndTheIndexStays)
{
    Machine m{with_registers()};
    m.out8(SystemRegisters::kIndexPort, 0x6F);
    m.out8(SystemRegisters::kDataPort, 0x10);
    EXPECT_EQ(m.in8(SystemRegisters::kDataPort), 0x10) << "the index is not moved on by an access";
    // Had the first write or the read moved the index on, this byte would land in a later
    // register; 70h is checked below for that.
    m.out8(SystemRegisters::kDataPort, 0x30);
    EXPECT_EQ(read_register(m, 0x6F), 0x30);
    EXPECT_EQ(read_register(m, 0xDA), 0x02);
    EXPECT_EQ(read_register(m, 0x70), 0x00);
}

TEST(SystemRegisters, PowerCycleBringsBackTheProfileValues)
{
    Machine m{with_registers()};
    // Both the index and the register are moved off their start values first, so the checks after
    // the power cycle can tell a reload from no change.
    m.out8(SystemRegisters::kIndexPort, 0xDA);
    m.out8(SystemRegisters::kDataPort, 0x00);
    m.power_cycle();
    EXPECT_EQ(m.in8(SystemRegisters::kIndexPort), 0x00);
    EXPECT_EQ(read_register(m, 0xDA), 0x02);
}

TEST(SystemRegisters, TheBoardStatusShowsACacheMemoryNotConnected)
{
    Profile p = with_registers();
    p.faults.push_back(CacheDisconnectedFault{});
    Machine m{p};
    m.out8(SystemRegisters::kIndexPort, SystemRegisters::kBoardStatus);
    // 02h is written without bit 4 and reads back as 02h | 10h = 12h.
    m.out8(SystemRegisters::kDataPort, 0x02);
    EXPECT_EQ(m.in8(SystemRegisters::kDataPort), 0x12) << "the board drives bit 4 whatever is written";
    Machine healthy{with_registers()};
    EXPECT_EQ(read_register(healthy, SystemRegisters::kBoardStatus), 0x00);
}

} // namespace
} // namespace machine
