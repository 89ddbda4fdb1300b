// The board's one life cycle: a power cycle takes every device plugged into the machine back to power-on and
// keeps only what the board keeps without power.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "machine/assembly/machine.h"
#include "machine/bios/bios.h"
#include "machine/bios/system_bios.h"
#include "machine/devices/cache_port.h"
#include "machine/devices/chipset_config.h"
#include "machine/devices/controller_registers.h"
#include "machine/devices/kbc_8042.h"
#include "machine/devices/pci.h"
#include "machine/devices/system_registers.h"
#include "machine/devices/video.h"
#include "machine/disk/disk_image.h"
#include "machine/disk/floppy_drive.h"

namespace machine {
namespace {

// For register pairs whose data port directly follows the index port, such as 70h with 71h or 3B4h
// with 3B5h. The index stays selected afterwards.
void out_indexed(Machine& m, std::uint16_t index_port, std::uint8_t index, std::uint8_t value)
{
    m.out8(index_port, index);
    m.out8(static_cast<std::uint16_t>(index_port + 1), value);
}

// Reading writes the index port too, so it changes which register the pair has selected.
std::uint8_t in_indexed(Machine& m, std::uint16_t index_port, std::uint8_t index)
{
    m.out8(index_port, index);
    return m.in8(static_cast<std::uint16_t>(index_port + 1));
}

Profile with_a_pci_function()
{
    // Device number 3 must agree with the location the test below builds, and register 40h needs a
    // starting value other than the 99h written there.
    Profile p;
    p.firmware.pci = {{.device = 3, .vendor_id = 0x1234, .device_id = 0x5678, .registers = {{0x40, 0x11}}}};
    return p;
}

// Each case changes one device as a program or the operator would, and reads its state back.
struct Case {
    std::string device;
    std::function<void(Machine&)> change;
    // Called three times: before the change, after it and after the power cycle. It must not alter
    // the state it reports. All states are widened to unsigned so that one comparison serves every
    // device.
    std::function<unsigned(Machine&)> state;
    bool kept; // false: back at its power-on state after the cycle
};

TEST(PowerCycle, EveryDeviceIsBackAtPowerOnAndTheBoardKeepsOnlyWhatLivesWithoutPower)
{
    constexpr PciBus::Location kFunction = PciBus::location(0, 3, 0);
    // All cases run on one machine, so no change may disturb what another case reads.
    const std::vector<Case> cases = {
        {"interrupt controller mask", [](Machine& m) { m.out8(0x21, 0xFB); },
         [](Machine& m) { return unsigned{m.pic().imr(Pic::kMaster)}; }, false},
        {"keyboard controller command byte",
         [](Machine& m) {
             // Command 60h makes the controller take the next byte at port 60h as its new command
             // byte, so the order matters.
             m.out8(0x64, 0x60);
             m.out8(0x60, 0x00);
         },
         [](Machine& m) { return unsigned{m.keyboard().command_byte()}; }, false},
        {"port B speaker gate", [](Machine& m) { m.out8(0x61, 0x03); },
         [](Machine& m) { return unsigned{m.in8(0x61)} & 0x03; }, false},
        {"system register 40h", [](Machine& m) { out_indexed(m, SystemRegisters::kIndexPort, 0x40, 0x77); },
         [](Machine& m) { return unsigned{m.system_registers().value(0x40)}; }, false},
        {"chipset register 14h",
         [](Machine& m) {
             out_indexed(m, SystemRegisters::kIndexPort, 0xA0, 0x18); // routes the chipset's pair
             // This pair answers only once the system register above routes it.
             out_indexed(m, ChipsetConfig::kIndexPort, 0x14, 0x55);
         },
         [](Machine& m) { return unsigned{m.chipset().value(0x14)}; }, false},
        {"controller register 10h", [](Machine& m) { out_indexed(m, ControllerRegisters::kIndexPort, 0x10, 0x66); },
         [](Machine& m) { return unsigned{m.controller_registers().value(0x10)}; }, false},
        {"cache port", [](Machine& m) { m.out8(CachePort::kControlPort, 0x5A); },
         [](Machine& m) { return unsigned{m.cache_port().control()}; }, false},
        {"CMOS periodic interrupt enable", [](Machine& m) { out_indexed(m, 0x70, 0x0B, 0x42); },
         [](Machine& m) { return unsigned{in_indexed(m, 0x70, 0x0B)} & 0x40; }, false},
        {"CMOS RAM byte 3Eh", [](Machine& m) { out_indexed(m, 0x70, 0x3E, 0x5A); },
         [](Machine& m) { return unsigned{in_indexed(m, 0x70, 0x3E)}; }, true},
        {"CRT controller start address", [](Machine& m) { out_indexed(m, 0x3B4, 0x0C, 0x12); },
         [](Machine& m) { return unsigned{m.video().crtc(0x0C)}; }, false},
        {"floppy motor", [](Machine& m) { m.floppy(0).set_motor(true, m.clock().now()); },
         [](Machine& m) { return unsigned{m.floppy(0).motor_on()}; }, false},
        {"diskette in drive B",
         [](Machine& m) { m.floppy(1).insert(DiskImage::blank(*DiskImage::floppy_geometry(FloppyType::M1_44), 0x5A)); },
         [](Machine& m) { return m.floppy(1).has_medium() ? unsigned{m.floppy(1).medium()->sector(0, 0, 1)[0]} : 0u; },
         true},
        {"PCI function register 40h", [](Machine& m) { m.pci().write8(kFunction, 0x40, 0x99); },
         [](Machine& m) { return unsigned{m.pci().read8(kFunction, 0x40)}; }, false},
        {"setup item 0100h",
         [](Machine& m) {
             // The setup store is opened before it is written. It belongs to the firmware and
             // outlives the power cut, so the 7 written here must still read 7 afterwards.
             SetupItems& items = m.bios().system().setup_items();
             items.open();
             items.write(0x0100, 0x0007);
         },
         [](Machine& m) { return unsigned{*m.bios().system().setup_items().value(0x0100)}; }, true},
    };

    Profile p = with_a_pci_function();
    // The item has to exist in the profile, because the case dereferences its value without a
    // check.
    p.firmware.setup_items = {{0x0100, 1}};
    Machine m{p};
    std::vector<unsigned> at_power_on, changed;
    // Three separate passes: all starting states are taken before anything changes, and all
    // changes are in place before any is read back, so a single power cycle has to undo them
    // together.
    for (const Case& c : cases) at_power_on.push_back(c.state(m));
    for (const Case& c : cases) c.change(m);
    for (const Case& c : cases) changed.push_back(c.state(m));
    m.power_cycle();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        // Without this check a change that never took would pass as a device correctly reset.
        ASSERT_NE(changed[i], at_power_on[i]) << c.device << ": the change took";
        EXPECT_EQ(c.state(m), c.kept ? changed[i] : at_power_on[i]) << c.device;
    }
}

// A chip of its own: two registers at 2E0h-2E1h, and a count of its resets.
class Probe : public PortDevice, public Device {
public:
    // The range includes both ends, so it covers two ports.
    std::vector<PortRange> ports() const override { return {{0x2E0, 0x2E1}}; }
    void reset() override
    {
        ++resets;
        // 80h differs from the 0 the array is built with, so reading it back shows that a reset
        // ran and not merely that the device is new.
        registers = {0x00, 0x80};
    }
    // The low bit of the port picks the register: 2E0h is 0 and 2E1h is 1.
    std::uint8_t in8(std::uint16_t port) override { return registers[port & 1]; }
    void out8(std::uint16_t port, std::uint8_t value) override { registers[port & 1] = value; }

    std::array<std::uint8_t, 2> registers{};
    int resets = 0;
};

TEST(PowerCycle, ADevicePluggedInWithOneLineAnswersItsPortsAndIsWalkedToo)
{
    Machine m{Profile{}};
    Probe& probe = m.add<Probe>();
    // A new device goes to the end of the list, so the power cycle reaches it last.
    EXPECT_EQ(m.devices().back(), &probe);
    m.out8(0x2E1, 0x3C);
    EXPECT_EQ(m.in8(0x2E1), 0x3C) << "the machine claimed its ports";
    m.power_cycle();
    // Exactly one: plugging a device in does not reset it.
    EXPECT_EQ(probe.resets, 1);
    EXPECT_EQ(m.in8(0x2E1), 0x80);

    // The machine keeps only a pointer to a plugged device. Declared before the machine, this one
    // is destroyed after it and so outlives that pointer.
    Probe outside; // one the test owns, plugged into a second machine
    Machine other{Profile{}};
    other.plug(outside);
    other.power_cycle();
    EXPECT_EQ(outside.resets, 1);
}

TEST(PowerCycle, TwoDevicesOnOnePortAreAWiringFault)
{
    Machine m{Profile{}};
    Probe first;
    m.plug(first);
    Probe second;
    // Both probes ask for 2E0h and 2E1h. The clash is refused while plugging in, before any access
    // could be answered by the wrong device.
    EXPECT_THROW(m.plug(second), std::logic_error);
}

} // namespace
} // namespace machine
