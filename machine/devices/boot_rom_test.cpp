/*
 * Checks on whole machines when the boot ROM's window opens and closes under each of the three
 * mappings. The tests write the controlling registers through I/O ports or PCI configuration
 * space, then read the window through the machine's memory, so the wiring of the decoded line is
 * exercised along with the chip. A closed window shows as FFh bytes and an open one as the version
 * text.
 */
#include "machine/devices/boot_rom.h"

#include <gtest/gtest.h>

#include "machine/assembly/machine.h"
#include "machine/bios/bios.h"
#include "machine/bios/system_bios.h"
#include "machine/devices/chipset_config.h"

namespace machine {
namespace {

void set_system_register(Machine& m, std::uint8_t index, std::uint8_t value)
{
    m.out8(0xE4, index);
    m.out8(0xE5, value);
}

void set_chipset_register(Machine& m, std::uint8_t index, std::uint8_t value)
{
    m.out8(ChipsetConfig::kIndexPort, index);
    m.out8(ChipsetConfig::kDataPort, value);
}

std::uint8_t chipset_register(Machine& m, std::uint8_t index)
{
    m.out8(ChipsetConfig::kIndexPort, index);
    return m.in8(ChipsetConfig::kDataPort);
}

// With the default offset, EE018h less the base EE000h gives chip offset 18h, where the version
// text starts.
std::string window_text(Machine& m, std::uint32_t at, std::size_t length = 5)
{
    std::string s;
    for (std::size_t i = 0; i < length; ++i) s.push_back(static_cast<char>(m.memory().read8(at + i)));
    return s;
}

Profile with_boot_rom(Profile::BootRom::Mapping mapping, std::uint16_t offset = 0x18)
{
    Profile p;
    p.boot_rom = {.version = "V2.07", .mapping = mapping, .version_offset = offset};
    return p;
}

// Five bytes long to match window_text's default length; a shorter read needs its own literal.
const std::string kFloating(5, '\xFF');

// The chipset's pair answers only while the system controller routes it (register A0h = 18h); both registers
// must point segment EE00h at the chip.
TEST(BootRom, ChipsetMappingNeedsTheRoutedPairAndBothRegisters)
{
    Machine m{with_boot_rom(Profile::BootRom::Mapping::Chipset)};
    EXPECT_EQ(window_text(m, 0xEE018), kFloating);

    set_chipset_register(m, 0x23, 0x01);
    EXPECT_EQ(chipset_register(m, 0x23), 0xFF) << "not routed: the data port floats";
    // Looks at the register directly, because the unrouted data port reads FFh whatever the
    // register holds.
    EXPECT_EQ(m.chipset().value(0x23), 0x00) << "and the write went nowhere";

    set_system_register(m, 0xA0, 0x18);
    EXPECT_EQ(chipset_register(m, ChipsetConfig::kSegmentEE00Decode), ChipsetConfig::kEE00DecodeAtPowerOn);
    set_chipset_register(m, 0x23, 0x01);
    EXPECT_EQ(window_text(m, 0xEE018), kFloating) << "segment EE00h still decoded elsewhere";
    set_chipset_register(m, ChipsetConfig::kSegmentEE00Decode, 0x00);
    EXPECT_EQ(window_text(m, 0xEE018), "V2.07");
    EXPECT_EQ(window_text(m, 0xEE000, 2), "\xFF\xFF") << "the chip is blank around its version";

    set_system_register(m, 0xA0, 0x00);
    EXPECT_EQ(window_text(m, 0xEE018), "V2.07") << "the pair's registers stay when it is routed away";
    // Routing must come back first, or the write that closes the window would be dropped like the
    // first one above.
    set_system_register(m, 0xA0, 0x18);
    set_chipset_register(m, 0x23, 0x00);
    EXPECT_EQ(window_text(m, 0xEE018), kFloating);
}

TEST(BootRom, ControllerBitsMappingFollowsRegisterCBh)
{
    Machine m{with_boot_rom(Profile::BootRom::Mapping::ControllerBits, 0x08)};
    EXPECT_EQ(window_text(m, 0xEE008), kFloating);
    // 81h and the 80h written below differ only in bit 0, so that bit alone is shown to open and
    // close the window.
    set_system_register(m, 0xCB, 0x81);
    EXPECT_EQ(window_text(m, 0xEE008), "V2.07");
    m.memory().write8(0xEE008, 'X');
    EXPECT_EQ(window_text(m, 0xEE008), "V2.07") << "a ROM takes no writes";
    set_system_register(m, 0xCB, 0x80);
    EXPECT_EQ(window_text(m, 0xEE008), kFloating);
}

TEST(BootRom, PciBridgeMappingFollowsTheBridgesWindowByte)
{
    Profile p = with_boot_rom(Profile::BootRom::Mapping::PciBridge);
    // The bridge's window byte starts at 03h, not the opening value 1Fh, so the first read below
    // must find the window closed.
    p.firmware.pci.push_back({.bus = 0, .device = 7, .vendor_id = BootRom::kBridgeVendorId,
                              .device_id = BootRom::kBridgeDeviceId, .registers = {{0x70, 0x03}}});
    Machine m{p};
    m.post();
    PciBus& pci = m.bios().system().pci();
    const PciBus::Location bridge = PciBus::location(0, 7, 0);
    EXPECT_EQ(window_text(m, 0xC0018), kFloating);
    pci.write8(bridge, BootRom::kBridgeWindowRegister, BootRom::kBridgeWindowOpen);
    EXPECT_EQ(window_text(m, 0xC0018), "V2.07");
    pci.write8(bridge, BootRom::kBridgeWindowRegister, 0x03);
    EXPECT_EQ(window_text(m, 0xC0018), kFloating);

    Machine without_bridge{with_boot_rom(Profile::BootRom::Mapping::PciBridge)};
    EXPECT_EQ(window_text(without_bridge, 0xC0018), kFloating) << "no bridge, no window";
}

TEST(BootRom, PowerCycleClosesTheChipsetWindow)
{
    Machine m{with_boot_rom(Profile::BootRom::Mapping::Chipset)};
    set_system_register(m, 0xA0, 0x18);
    set_chipset_register(m, 0x23, 0x01);
    set_chipset_register(m, ChipsetConfig::kSegmentEE00Decode, 0x00);
    m.power_cycle();
    // Both registers are read from the chipset object, so these checks hold whether or not the
    // pair is still routed after the power cycle.
    EXPECT_EQ(m.chipset().value(0x23), 0x00);
    EXPECT_EQ(m.chipset().value(ChipsetConfig::kSegmentEE00Decode), ChipsetConfig::kEE00DecodeAtPowerOn);
    EXPECT_EQ(window_text(m, 0xEE018), kFloating);
}

} // namespace
} // namespace machine
