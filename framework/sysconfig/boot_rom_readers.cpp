#include "framework/sysconfig/boot_rom_readers.h"

#include "framework/image/variables.h"
#include "framework/program/model_program.h"
#include "framework/sysconfig/sys_registers.h"

namespace framework::sysconfig {

namespace {

constexpr std::uint16_t kVersionLength = 5;

// System-controller registers.
constexpr std::uint8_t kChipsetRoute = 0xA0; // 18h: the chipset pair reaches the chipset
constexpr std::uint8_t kRouteToChipset = 0x18;
constexpr std::uint8_t kRomLatch = 0xB6;     // bit 4
constexpr std::uint8_t kRomWindow = 0xCB;
// Chipset registers.
constexpr std::uint8_t kBootRomSelect = 0x23;
constexpr std::uint8_t kSegmentEE00Decode = 0x13;
constexpr std::uint8_t kFirstCacheRegister = 0x14; // 14h-17h
// The pair at EEh/EFh of the boards with the cache-off window.
constexpr std::uint16_t kWindowPairIndex = 0xEE;
constexpr std::uint8_t kWindowControl = 0xA0;  // bit 0
constexpr std::uint8_t kWindowShadow = 0xAF;   // bits 0 and 5

void copy_version(ModelProgram& p, std::uint16_t segment, std::uint16_t offset, std::uint16_t field)
{
    for (std::uint16_t i = 0; i < kVersionLength; ++i) {
        p.image(field).set_byte(i, p.machine().read8(segment, static_cast<std::uint16_t>(offset + i)));
    }
}

machine::RecordView saved(ModelProgram& p) { return p.vars().at(vars::kSavedRegisters); }

// The original leaves register A0h routing the pair to the chipset; it goes back to what it held, so a
// handler or program that routes the pair elsewhere finds it as it left it.
void read_through_chipset_pair(ModelProgram& p, std::uint16_t field)
{
    machine::RecordView s = saved(p);
    {
        const InterruptsOff cli(p);
        s.set_byte(0, read_sys_register(p, kChipsetRoute));
        write_sys_register(p, kChipsetRoute, kRouteToChipset);
        s.set_byte(1, read_chipset_register(p, kBootRomSelect));
        s.set_byte(2, read_chipset_register(p, kSegmentEE00Decode));
        write_chipset_register(p, kBootRomSelect, 0x01);
        write_chipset_register(p, kSegmentEE00Decode, 0x00);
    }
    copy_version(p, 0xEE00, 0x0018, field);
    const InterruptsOff cli(p);
    // Interrupts were on during the copy: the route is set again before the pair is written.
    write_sys_register(p, kChipsetRoute, kRouteToChipset);
    write_chipset_register(p, kBootRomSelect, s.byte(1));
    write_chipset_register(p, kSegmentEE00Decode, s.byte(2));
    write_sys_register(p, kChipsetRoute, s.byte(0));
}

void read_through_controller_bits(ModelProgram& p, std::uint16_t source, std::uint16_t field)
{
    machine::RecordView s = saved(p);
    const std::uint8_t latch = read_sys_register(p, kRomLatch);
    s.set_byte(0, latch);
    write_sys_register(p, kRomLatch, static_cast<std::uint8_t>(latch | 0x10));
    write_sys_register(p, kRomLatch, static_cast<std::uint8_t>(latch & ~0x10));
    const std::uint8_t window = read_sys_register(p, kRomWindow);
    s.set_byte(1, window);
    write_sys_register(p, kRomWindow, static_cast<std::uint8_t>(window | 0x01));
    copy_version(p, 0xEE00, source, field);
    write_sys_register(p, kRomWindow, s.byte(1));
    write_sys_register(p, kRomLatch, s.byte(0));
}

// INT 15H AX=44FEh/44FFh with the bridge's location in the upper half of EBX, as the maker's relay takes it.
machine::Registers bridge_call(ModelProgram& p, std::uint16_t ax, std::uint16_t function, std::uint16_t location,
                               std::uint8_t value = 0)
{
    machine::Registers r = p.regs();
    r.ax = ax;
    r.ebx = static_cast<std::uint32_t>(location) << 16 | function;
    r.di = 0x70;
    r.cl = value;
    p.interrupt(0x15, r);
    return r;
}

// Without the bridge there is no window to open: the field keeps what it showed.
void read_through_pci_bridge(ModelProgram& p, std::uint16_t field)
{
    machine::Registers find = p.regs();
    find.ax = 0x44FE;
    find.bx = 0xB102;
    find.cx = kBridgeDeviceId;
    find.dx = kBridgeVendorId;
    find.si = 0;
    p.interrupt(0x15, find);
    if (find.cf()) return;
    const std::uint16_t location = find.bx;
    const machine::Registers before = bridge_call(p, 0x44FE, 0xB108, location);
    if (before.cf()) return;
    saved(p).set_byte(0, before.cl);
    bridge_call(p, 0x44FF, 0xB10B, location, 0x1F);
    copy_version(p, 0xC000, 0x0018, field);
    bridge_call(p, 0x44FF, 0xB10B, location, saved(p).byte(0));
}

// The original sets the four chipset registers to FCh afterwards and leaves register B6h and the cache as the
// read left them: a machine whose values differ came back with its cache off and its chipset changed. Every
// register goes back to what it held, and the cache to its state before.
void read_through_cache_off_window(ModelProgram& p, std::uint16_t field)
{
    machine::Machine& m = p.machine();
    machine::RecordView s = saved(p);
    {
        const InterruptsOff cli(p);
        const std::uint8_t control = read_indexed(p, kWindowPairIndex, kWindowControl);
        s.set_byte(0, control);
        write_indexed(p, kWindowPairIndex, kWindowControl, static_cast<std::uint8_t>(control & ~0x01));
        const std::uint8_t shadow = read_indexed(p, kWindowPairIndex, kWindowShadow);
        s.set_byte(1, shadow);
        write_indexed(p, kWindowPairIndex, kWindowShadow, static_cast<std::uint8_t>(shadow & ~0x21));
        for (std::uint8_t i = 0; i < 4; ++i) {
            const auto reg = static_cast<std::uint8_t>(kFirstCacheRegister + i);
            s.set_byte(2u + i, read_chipset_register(p, reg));
            write_chipset_register(p, reg, 0x00);
        }
        const std::uint8_t latch = read_sys_register(p, kRomLatch);
        s.set_byte(6, latch);
        write_sys_register(p, kRomLatch, static_cast<std::uint8_t>(latch & ~0x10));
        p.vars().set_dword(vars::kSavedCr0, m.cpu().cr0());
        // Cache off and flushed: with nothing cached the window's bytes come from the chip.
        m.set_cr0(m.cpu().cr0() | machine::Cpu::kCd | machine::Cpu::kNw);
        s.set_byte(7, read_sys_register(p, kRomWindow));
        write_sys_register(p, kRomWindow, 0xD0);
    }
    copy_version(p, 0xFC00, 0x0018, field);
    const InterruptsOff cli(p);
    write_sys_register(p, kRomWindow, s.byte(7));
    write_indexed(p, kWindowPairIndex, kWindowControl, s.byte(0));
    write_indexed(p, kWindowPairIndex, kWindowShadow, s.byte(1));
    for (std::uint8_t i = 0; i < 4; ++i) {
        write_chipset_register(p, static_cast<std::uint8_t>(kFirstCacheRegister + i), s.byte(2u + i));
    }
    write_sys_register(p, kRomLatch, s.byte(6));
    m.set_cr0(p.vars().dword(vars::kSavedCr0));
}

} // namespace

void read_boot_rom_version(ModelProgram& p, BootRomReader form, std::uint16_t field)
{
    switch (form) {
    case BootRomReader::ChipsetPair: read_through_chipset_pair(p, field); return;
    case BootRomReader::ControllerBits08: read_through_controller_bits(p, 0x0008, field); return;
    case BootRomReader::ControllerBits18: read_through_controller_bits(p, 0x0018, field); return;
    case BootRomReader::PciBridge: read_through_pci_bridge(p, field); return;
    case BootRomReader::CacheOffWindow: read_through_cache_off_window(p, field); return;
    }
}

} // namespace framework::sysconfig
