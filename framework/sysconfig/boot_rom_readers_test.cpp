/*
 * Runs the boot ROM readers inside a program on simulated boards and checks two things: the 5
 * characters left in the field, and the registers left behind. `board` builds a machine whose ROM
 * opens by one mapping, and `read_with` gives the field a form leaves on it. The later tests load
 * registers with chosen values before the read, then compare device state afterwards or the port
 * writes traced during it.
 */
#include "framework/sysconfig/boot_rom_readers.h"

#include <gtest/gtest.h>

#include <map>

#include "framework/sysconfig/reader_calls.h"
#include "framework/sysconfig/sys_registers.h"
#include "framework/sysconfig/sysconfig_testing.h"
#include "machine/bios/bios.h"
#include "machine/bios/system_bios.h"
#include "machine/devices/boot_rom.h"
#include "machine/devices/chipset_config.h"
#include "machine/devices/system_registers.h"

namespace framework::sysconfig {
namespace {

using Mapping = machine::Profile::BootRom::Mapping;
using testing::run_in_program;
using testing::scratch_field;

// Only the PCI mapping adds a bridge, so a PCI read on any other board takes the path where the
// lookup fails.
machine::Profile board(Mapping mapping, std::uint16_t offset, const char* version = "V3.14")
{
    machine::Profile p = framework::testing::reference_machine();
    p.boot_rom = {.version = version, .mapping = mapping, .version_offset = offset};
    if (mapping == Mapping::PciBridge) {
        // Register 70h starts at 03h, unlike the 1Fh the reader writes to open the window, so a
        // missing restore would show.
        p.firmware.pci.push_back({.bus = 0, .device = 7, .vendor_id = kBridgeVendorId, .device_id = kBridgeDeviceId,
                                  .registers = {{0x70, 0x03}}});
    }
    return p;
}

// The placeholder goes in first, which tells a field left alone (still "VX.XX") from one filled
// off a closed window (five FFh bytes).
std::string read_with(const machine::Profile& profile, BootRomReader form)
{
    std::string field;
    run_in_program(profile, [&](ModelProgram& p) {
        put_text(p, scratch_field(p), kVersionPlaceholder);
        read_boot_rom_version(p, form, scratch_field(p));
        field = field_text(p, scratch_field(p), 5);
    });
    return field;
}

// Each form on the board it was made for reads the chip; on another board the window stays shut and the field
// shows the floating bus; the PCI form without its bridge leaves the field alone.
TEST(BootRomReaders, EachFormOnItsBoardAndOnAnother)
{
    const std::string floating(5, '\xFF');
    const struct {
        const char* name;
        machine::Profile profile;
        BootRomReader form;
        std::string field;
    } cases[] = {
        {"chipset pair", board(Mapping::Chipset, 0x18), BootRomReader::ChipsetPair, "V3.14"},
        {"chipset pair, another version", board(Mapping::Chipset, 0x18, "V0.99"), BootRomReader::ChipsetPair,
         "V0.99"},
        {"controller bits at 08h", board(Mapping::ControllerBits, 0x08), BootRomReader::ControllerBits08, "V3.14"},
        {"controller bits at 18h", board(Mapping::ControllerBits, 0x18), BootRomReader::ControllerBits18, "V3.14"},
        {"pci bridge", board(Mapping::PciBridge, 0x18), BootRomReader::PciBridge, "V3.14"},
        {"controller bits on the chipset board", board(Mapping::Chipset, 0x18), BootRomReader::ControllerBits18,
         floating},
        {"chipset pair on the controller-bits board", board(Mapping::ControllerBits, 0x18),
         BootRomReader::ChipsetPair, floating},
        {"pci form without a bridge", board(Mapping::Chipset, 0x18), BootRomReader::PciBridge, "VX.XX"},
    };
    for (const auto& c : cases) EXPECT_EQ(read_with(c.profile, c.form), c.field) << c.name;
}

// A snapshot for before and after; the defaulted comparison covers every member, so one changed
// register is enough to fail. Chipset registers 14h-17h and the pair at EEh are not in it: the
// cache-off test checks those itself.
struct Registers {
    std::uint8_t route, boot_select, ee00_decode, latch, window, bridge;
    std::uint32_t cr0;
    friend bool operator==(const Registers&, const Registers&) = default;
};

// Takes the values from the device objects rather than through the ports, so chipset registers can
// be read while A0h routes the pair elsewhere, and taking a snapshot switches nothing. Without a
// bridge its member stays 0 in both snapshots.
Registers registers_of(ModelProgram& p)
{
    machine::Machine& m = p.machine();
    std::uint8_t bridge = 0;
    if (const auto at = m.bios().system().pci().find(kBridgeVendorId, kBridgeDeviceId, 0))
        bridge = m.bios().system().pci().read8(*at, 0x70);
    return {m.system_registers().value(0xA0), m.chipset().value(0x23), m.chipset().value(0x13),
            m.system_registers().value(0xB6), m.system_registers().value(0xCB), bridge, m.cpu().cr0()};
}

// Every register a form switches is back as it was, set to values of its own first so that no power-on value
// hides a missing restore; the route register A0h included, which the original left pointing at the chipset.
TEST(BootRomReaders, SwitchedRegistersGoBack)
{
    // The cache-off form has its own test below, since it needs a second register pair on the
    // ports.
    const struct {
        Mapping mapping;
        BootRomReader form;
    } cases[] = {
        {Mapping::Chipset, BootRomReader::ChipsetPair},
        {Mapping::ControllerBits, BootRomReader::ControllerBits08},
        {Mapping::PciBridge, BootRomReader::PciBridge},
    };
    for (const auto& c : cases) {
        Registers before{}, after{};
        std::string field;
        run_in_program(board(c.mapping, c.form == BootRomReader::ControllerBits08 ? 0x08 : 0x18), [&](ModelProgram& p) {
            // The route must be 18h while the two chipset registers are loaded. It then moves to
            // 7Ch, so a reader that left it at 18h would be caught.
            write_sys_register(p, 0xA0, 0x18);
            write_chipset_register(p, 0x23, 0x5A);
            write_chipset_register(p, 0x13, 0x21);
            write_sys_register(p, 0xA0, 0x7C);
            // Bit 4 of B6h starts set and bit 0 of CBh clear, the opposite of what the reader
            // leaves while the window is open: 13h becomes 03h, and 80h becomes 81h.
            write_sys_register(p, 0xB6, 0x13);
            write_sys_register(p, 0xCB, 0x80);
            before = registers_of(p);
            read_boot_rom_version(p, c.form, scratch_field(p));
            after = registers_of(p);
            field = field_text(p, scratch_field(p), 5);
        });
        EXPECT_EQ(field, "V3.14") << static_cast<int>(c.form);
        EXPECT_EQ(after, before) << static_cast<int>(c.form);
    }
}

// The pulse of the latch bit and the window bit, in the order the board needs them.
TEST(BootRomReaders, ControllerBitsSequence)
{
    std::vector<std::pair<std::uint8_t, std::uint8_t>> writes; // register, value
    run_in_program(board(Mapping::ControllerBits, 0x08), [&](ModelProgram& p) {
        write_sys_register(p, 0xB6, 0x13);
        write_sys_register(p, 0xCB, 0x80);
        // Switched on after the two set-up writes, so the trace holds the reader's own accesses
        // only.
        p.machine().ports().set_tracing(true);
        read_boot_rom_version(p, BootRomReader::ControllerBits08, scratch_field(p));
        std::uint8_t index = 0;
        // A register write is two accesses, the number to E4h and then the value to E5h, so the
        // last number is carried along. Register reads also write E4h, but add nothing to the list
        // because no write to E5h follows.
        for (const machine::PortAccess& a : p.machine().ports().trace()) {
            if (a.write && a.port == 0xE4) index = static_cast<std::uint8_t>(a.value);
            if (a.write && a.port == 0xE5) writes.emplace_back(index, static_cast<std::uint8_t>(a.value));
        }
    });
    // From 13h the latch is written with bit 4 set (13h again), then clear (03h). The window goes
    // from 80h to 81h for the copy. The restores run in reverse, window first and latch last.
    const std::vector<std::pair<std::uint8_t, std::uint8_t>> expected{
        {0xB6, 0x13}, {0xB6, 0x03}, {0xCB, 0x81}, {0xCB, 0x80}, {0xB6, 0x13}};
    EXPECT_EQ(writes, expected);
}

struct PairWrite {
    std::uint16_t pair; // its index port
    std::uint8_t reg, value;
    friend bool operator==(const PairWrite&, const PairWrite&) = default;
};

// The register writes of the trace, pair by pair.
std::vector<PairWrite> pair_writes(const std::vector<machine::PortAccess>& trace)
{
    std::vector<PairWrite> writes;
    // One remembered number per pair, since the reader moves between pairs and a value belongs to
    // the number last written on its own pair.
    std::map<std::uint16_t, std::uint8_t> index;
    for (const machine::PortAccess& a : trace) {
        if (!a.write) continue;
        // The data port is the index port plus one: E5h, EFh and 1883h.
        for (const std::uint16_t pair : {std::uint16_t{0xE4}, std::uint16_t{0xEE}, std::uint16_t{0x1882}}) {
            if (a.port == pair) index[pair] = static_cast<std::uint8_t>(a.value);
            if (a.port == pair + 1) writes.push_back({pair, index[pair], static_cast<std::uint8_t>(a.value)});
        }
    }
    return writes;
}

// The boards whose window lies over the system ROM: the window pair at EEh/EFh is a stand-in and the chipset's
// pair is routed for the test. The switches are made as the board needs them, then every register and the cache
// come back as they were.
TEST(BootRomReaders, CacheOffWindowPutsEverythingBack)
{
    // Declared outside the program run so that its registers can still be checked afterwards. Both
    // start with the bits the reader clears set: 35h loses bit 0 and gives 34h, E7h loses bits 0
    // and 5 and gives C6h.
    testing::RegisterPair window_pair(0xEE);
    window_pair.registers[0xA0] = 0x35;
    window_pair.registers[0xAF] = 0xE7;
    std::vector<PairWrite> writes;
    std::array<std::uint8_t, 4> cache{};
    std::uint8_t latch = 0, window = 0;
    // Starts at 1 so that the check for 0 at the end cannot pass on a value that was never filled
    // in.
    std::uint32_t cr0 = 1;
    std::string field, rom;
    run_in_program(board(Mapping::Chipset, 0x18), [&](ModelProgram& p) {
        machine::Machine& m = p.machine();
        const testing::PortsTaken taken(m, 0xEE, 0xEF, &window_pair);
        // This form does not set the route itself, unlike the chipset pair form, so the route has
        // to reach the chipset before the read.
        write_sys_register(p, 0xA0, 0x18);
        // Gives 3Ch, 3Fh, 42h and 45h: four different values, none of them the 00h the reader
        // writes, so a skipped or swapped restore shows.
        for (std::uint8_t r = 0x14; r <= 0x17; ++r) write_chipset_register(p, r, static_cast<std::uint8_t>(r * 3));
        write_sys_register(p, 0xB6, 0x19);
        write_sys_register(p, 0xCB, 0x44);
        m.ports().set_tracing(true);
        read_boot_rom_version(p, BootRomReader::CacheOffWindow, scratch_field(p));
        writes = pair_writes(m.ports().trace());
        for (std::uint8_t i = 0; i < 4; ++i) cache[i] = m.chipset().value(static_cast<std::uint8_t>(0x14 + i));
        latch = m.system_registers().value(0xB6);
        window = m.system_registers().value(0xCB);
        cr0 = m.cpu().cr0();
        field = field_text(p, scratch_field(p), 5);
        // FC018h is FC00h:0018h as a physical address, the place the reader copies from.
        for (std::uint32_t i = 0; i < 5; ++i) rom.push_back(static_cast<char>(m.memory().peek(0xFC018 + i)));
    });
    // B6h goes from 19h to 09h as bit 4 is cleared. Turning the cache off falls between the last
    // two entries but is no port write, so it does not appear here.
    const std::vector<PairWrite> opening{
        {0xEE, 0xA0, 0x34},   {0xEE, 0xAF, 0xC6},   {0x1882, 0x14, 0x00}, {0x1882, 0x15, 0x00},
        {0x1882, 0x16, 0x00}, {0x1882, 0x17, 0x00}, {0xE4, 0xB6, 0x09},   {0xE4, 0xCB, 0xD0},
    };
    // Must stop the test when the trace is too short, or the iterator range below would run past
    // its end.
    ASSERT_GE(writes.size(), opening.size());
    // Only the opening writes are compared in order; the restores are judged by the final values.
    EXPECT_EQ(std::vector<PairWrite>(writes.begin(), writes.begin() + opening.size()), opening);
    EXPECT_EQ(field, rom) << "the window's bytes, whatever the board shows there";
    EXPECT_EQ(window_pair.registers[0xA0], 0x35);
    EXPECT_EQ(window_pair.registers[0xAF], 0xE7);
    EXPECT_EQ(cache, (std::array<std::uint8_t, 4>{0x3C, 0x3F, 0x42, 0x45}));
    EXPECT_EQ(latch, 0x19);
    EXPECT_EQ(window, 0x44);
    EXPECT_EQ(cr0, 0u) << "the cache on again";
}

} // namespace
} // namespace framework::sysconfig
