#include "machine/bios/system_bios.h"

#include <algorithm>
#include <optional>

#include "machine/bios/bios.h"
#include "machine/bios/data_area.h"
#include "machine/bios/rom.h"
#include "machine/core/core.h"

namespace machine {

namespace {

// The event wait of AH=83h keeps its state in the data area, where the AT BIOS keeps it.
constexpr std::uint16_t kEventFlagPointer = 0x98; // far pointer to the caller's flag byte, offset first
constexpr std::uint16_t kEventCount = 0x9C;       // dword: microseconds armed
constexpr std::uint16_t kEventWaitActive = 0xA0;  // bit 0: a wait is armed

// Descriptor tables in the BIOS layout: 8 bytes each, limit word, base bits 0-23, access byte, a byte the 386
// uses for the limit's high bits and granularity, base bits 24-31.
struct Descriptor {
    std::uint32_t base = 0;
    std::uint16_t limit = 0;
    std::uint8_t access = 0;
};

Descriptor read_descriptor(Memory& mem, std::uint32_t at)
{
    return Descriptor{.base = mem.read16(at + 2) | static_cast<std::uint32_t>(mem.read8(at + 4)) << 16 |
                              static_cast<std::uint32_t>(mem.read8(at + 7)) << 24,
                      .limit = mem.read16(at),
                      .access = mem.read8(at + 5)};
}

void write_descriptor(Memory& mem, std::uint32_t at, const Descriptor& d)
{
    mem.write16(at, d.limit);
    mem.write16(at + 2, static_cast<std::uint16_t>(d.base));
    mem.write8(at + 4, static_cast<std::uint8_t>(d.base >> 16));
    mem.write8(at + 5, d.access);
    mem.write8(at + 6, 0);
    mem.write8(at + 7, static_cast<std::uint8_t>(d.base >> 24));
}

constexpr std::uint8_t kDataAccess = 0x93; // present, ring 0, data, writable, accessed
constexpr std::uint8_t kCodeAccess = 0x9B; // present, ring 0, code, readable, accessed

// Selectors of the AH=87h table.
constexpr std::uint16_t kMoveGdt = 0x08, kMoveSource = 0x10, kMoveTarget = 0x18, kMoveBiosCode = 0x20,
                        kMoveStack = 0x28;
// Selectors of the AH=89h table, which the caller's segment registers hold on return.
constexpr std::uint16_t kPmGdt = 0x08, kPmIdt = 0x10, kPmData = 0x18, kPmExtra = 0x20, kPmStack = 0x28,
                        kPmCode = 0x30, kPmBiosCode = 0x38;

void fail(Registers& r, std::uint8_t status)
{
    r.ah = status;
    r.set_cf(true);
}

void succeed(Registers& r)
{
    r.ah = 0x00;
    r.set_cf(false);
}

// The PCI relay carries the location in the upper half of EBX and double words in ECX: only a register set with
// the 32-bit halves can pass them.
template <class R>
concept WideRegisters = requires(R r) {
    r.ebx;
    r.ecx;
};

template <class R>
std::optional<PciBus::Location> pci_location(const R& r)
{
    if constexpr (WideRegisters<R>) return static_cast<PciBus::Location>(r.ebx >> 16);
    else return std::nullopt;
}

template <class R>
std::optional<std::uint32_t> wide_cx(const R& r)
{
    if constexpr (WideRegisters<R>) return static_cast<std::uint32_t>(r.ecx);
    else return std::nullopt;
}

template <class R>
bool set_wide_cx(R& r, std::uint32_t value)
{
    if constexpr (WideRegisters<R>) {
        r.ecx = value;
        return true;
    } else {
        return false;
    }
}

// PCI BIOS status codes.
constexpr std::uint8_t kPciUnsupported = 0x81;
constexpr std::uint8_t kPciBadVendor = 0x83;
constexpr std::uint8_t kPciNotFound = 0x86;
constexpr std::uint8_t kPciBadRegister = 0x87;

} // namespace

SystemBios::SystemBios(Bios& bios)
    : bios_(bios), setup_items_(bios.profile().firmware.setup_items, bios.setup_store()), pci_(bios.devices().pci)
{
    for (const Fault& f : bios.profile().faults)
        if (std::holds_alternative<ProtectedModeRefusedFault>(f)) refuses_protected_mode_ = true;
}

Core& SystemBios::core() { return bios_.core(); }

void SystemBios::install()
{
    Core& m = core();
    bios_.install_interrupt(0x11, "equipment", [&m](Registers& r) { r.ax = m.read16(bda::kSegment, bda::kEquipment); });
    bios_.install_interrupt(0x12, "memory size",
                            [&m](Registers& r) { r.ax = m.read16(bda::kSegment, bda::kMemorySizeKb); });
    bios_.install_interrupt(0x15, "system services", [this](Registers& r) { int15(r); });

    // A start of the firmware finds the setup interface closed, programs the PCI functions afresh and has no
    // event wait armed; the setup items themselves stay.
    setup_items_.close_interface();
    pci_.reset();
    if (event_timer_ < 0) event_timer_ = m.clock().add_timer([this](Nanos) { event_wait_ended(); });
    m.clock().disarm(event_timer_);
}

void SystemBios::int15(Registers& r)
{
    switch (r.ah) {
    case 0x4F: // keyboard intercept: the scan code in AL goes on as it is
        r.set_cf(true);
        return;
    case 0x83:
        event_wait(r);
        return;
    case 0x85: // SysReq key: nothing to do unless a program hooks it
    case 0x90: // device busy: no multitasking here, so the caller does its own wait
    case 0x91: // interrupt complete
        succeed(r);
        return;
    case 0x86:
        wait(r);
        return;
    case 0x87:
        block_move(r);
        return;
    case 0x88:
        extended_memory_size(r);
        return;
    case 0x89:
        switch_to_protected_mode(r);
        return;
    case 0xC0:
        r.es = Bios::kRomSegment;
        r.bx = rom::kConfigTable;
        succeed(r);
        return;
    case 0x44:
        if (r.al >= 0xF1 && r.al <= 0xF5) {
            setup_item_call(r);
            return;
        }
        if (r.al == 0xFE || r.al == 0xFF) {
            pci_relay(r);
            return;
        }
        break;
    case 0xE8:
        if (r.al == 0x01) {
            memory_sizes(r);
            return;
        }
        break;
    default:
        break;
    }
    fail(r, kUnsupported);
}

void SystemBios::event_wait(Registers& r)
{
    Core& m = core();
    RecordView bda(m.memory(), bda::kBase);
    if (r.al == 0x01) {
        m.clock().disarm(event_timer_);
        bda.set_byte(kEventWaitActive, 0);
        r.set_cf(false);
        return;
    }
    if (r.al != 0x00) {
        fail(r, kUnsupported);
        return;
    }
    if (bda.byte(kEventWaitActive) & 0x01) {
        fail(r, kEventBusy);
        return;
    }
    const std::uint32_t us = static_cast<std::uint32_t>(r.cx) << 16 | r.dx;
    bda.set_word(kEventFlagPointer, r.bx);
    bda.set_word(kEventFlagPointer + 2, r.es);
    bda.set_dword(kEventCount, us);
    bda.set_byte(kEventWaitActive, 0x01);
    m.clock().arm(event_timer_, m.clock().now() + us * kMicrosecond);
    r.set_cf(false);
}

void SystemBios::event_wait_ended()
{
    Memory& mem = core().memory();
    RecordView bda(mem, bda::kBase);
    bda.set_byte(kEventWaitActive, 0);
    bda.set_dword(kEventCount, 0);
    const std::uint32_t flag = mem.real(bda.word(kEventFlagPointer + 2), bda.word(kEventFlagPointer));
    mem.write8(flag, static_cast<std::uint8_t>(mem.read8(flag) | 0x80));
}

void SystemBios::wait(Registers& r)
{
    Core& m = core();
    const std::uint32_t us = static_cast<std::uint32_t>(r.cx) << 16 | r.dx;
    // The wait runs on the timer interrupts, so the BIOS lets them in meanwhile, as the AT's does.
    const bool interrupts = m.cpu().interrupts_enabled();
    m.cpu().sti();
    m.timed_wait(us * kMicrosecond);
    m.cpu().set_interrupts(interrupts);
    r.set_cf(false);
}

void SystemBios::block_move(Registers& r)
{
    Memory& mem = core().memory();
    const std::uint32_t table = mem.real(r.es, r.si);
    const Descriptor source = read_descriptor(mem, table + kMoveSource);
    const Descriptor target = read_descriptor(mem, table + kMoveTarget);
    const std::uint32_t bytes = 2u * r.cx;
    // The BIOS moves with its own descriptors in the caller's table, as the caller can see afterwards.
    write_descriptor(mem, table + kMoveGdt, {.base = table, .limit = 0x2F, .access = kDataAccess});
    write_descriptor(mem, table + kMoveBiosCode, {.base = rom::kBase, .limit = 0xFFFF, .access = kCodeAccess});
    write_descriptor(mem, table + kMoveStack,
                     {.base = static_cast<std::uint32_t>(r.ss) << 4, .limit = 0xFFFF, .access = kDataAccess});
    if (bytes > source.limit + 1u || bytes > target.limit + 1u) {
        // The processor's limit check stops the move before a byte of it is done.
        fail(r, kMoveFault);
        r.set_zf(false);
        return;
    }
    // Descriptor bases are physical addresses: the move reaches above 1 MB whatever the A20 gate says.
    mem.copy(target.base, source.base, bytes);
    succeed(r);
    r.set_zf(true);
}

void SystemBios::extended_memory_size(Registers& r)
{
    const std::uint32_t kb = core().memory().extended_bytes() / 1024;
    r.ax = static_cast<std::uint16_t>(std::min<std::uint32_t>(kb, kBelow16MbKb));
    r.set_cf(false);
}

void SystemBios::memory_sizes(Registers& r)
{
    const std::uint32_t kb = core().memory().extended_bytes() / 1024;
    r.ax = r.cx = static_cast<std::uint16_t>(std::min<std::uint32_t>(kb, kBelow16MbKb));
    r.bx = r.dx = static_cast<std::uint16_t>(kb > kBelow16MbKb ? (kb - kBelow16MbKb) / 64 : 0);
    r.set_cf(false);
}

// The 8042's output port drives the gate: command D1h, then the port byte (reset line high, A20 on).
bool SystemBios::enable_a20()
{
    Core& m = core();
    const auto input_buffer_empty = [&m] {
        for (int polls = 0; polls < 0x1000; ++polls)
            if (!(m.in8(0x64) & 0x02)) return true;
        return false;
    };
    if (!input_buffer_empty()) return false;
    m.out8(0x64, 0xD1);
    if (!input_buffer_empty()) return false;
    m.out8(0x60, 0xDF);
    input_buffer_empty();
    return m.memory().a20();
}

void SystemBios::reprogram_pics(std::uint8_t master_base, std::uint8_t slave_base)
{
    Core& m = core();
    m.out8(0x20, 0x11); // ICW1: edge triggered, cascade, ICW4 follows
    m.out8(0x21, master_base);
    m.out8(0x21, 0x04); // the slave on IR2
    m.out8(0x21, 0x01); // 8086 mode
    m.out8(0xA0, 0x11);
    m.out8(0xA1, slave_base);
    m.out8(0xA1, 0x02); // slave identity 2
    m.out8(0xA1, 0x01);
    // Nothing may interrupt before the caller's gates are in place: every line masked.
    m.out8(0x21, 0xFF);
    m.out8(0xA1, 0xFF);
}

void SystemBios::switch_to_protected_mode(Registers& r)
{
    Core& m = core();
    Memory& mem = m.memory();
    if (m.cpu().v86() || refuses_protected_mode_) {
        // Under a memory manager the processor is in protected mode already and the switch is refused.
        fail(r, kUnsupported);
        return;
    }
    if (!enable_a20()) {
        fail(r, kA20Failed);
        return;
    }
    // BH and BL are the controllers' new vector bases for IRQ 0 and IRQ 8.
    reprogram_pics(r.bh, r.bl);

    const std::uint32_t table = mem.real(r.es, r.si);
    write_descriptor(mem, table + kPmBiosCode, {.base = rom::kBase, .limit = 0xFFFF, .access = kCodeAccess});
    const Descriptor gdt = read_descriptor(mem, table + kPmGdt);
    const Descriptor idt = read_descriptor(mem, table + kPmIdt);
    m.cpu().gdtr = TableRegister{.base = gdt.base, .limit = gdt.limit};
    m.cpu().idtr = TableRegister{.base = idt.base, .limit = idt.limit};
    m.set_cr0(m.cpu().cr0() | Cpu::kPe);
    // The caller's interrupt table is not in force yet: the switch returns with interrupts off.
    m.cpu().cli();
    m.keep_interrupt_flag_on_return();

    r.ds = kPmData;
    r.es = kPmExtra;
    r.ss = kPmStack;
    r.cs = kPmCode;
    succeed(r);
}

void SystemBios::setup_item_call(Registers& r)
{
    SetupItems::Answer a;
    switch (r.ax) {
    case SetupItems::kOpen:
        a = setup_items_.open();
        break;
    case SetupItems::kClose:
        a = setup_items_.close();
        break;
    case SetupItems::kRead:
        a = setup_items_.read(r.bx);
        r.cx = a.value;
        break;
    case SetupItems::kWrite:
        a = setup_items_.write(r.bx, r.cx);
        break;
    default:
        a = setup_items_.load_defaults();
        break;
    }
    r.ah = static_cast<std::uint8_t>(a.status);
    r.set_cf(!a.ok());
}

// Both AX=44FEh and 44FFh pass any of the functions on: the callers use the first for reads and the second for
// writes, but some write through the first.
void SystemBios::pci_relay(Registers& r)
{
    const std::uint16_t function = r.bx;
    if (function == 0xB102) {
        if (r.dx == 0xFFFF) return fail(r, kPciBadVendor);
        const auto at = pci_.find(r.dx, r.cx, r.si);
        if (!at) return fail(r, kPciNotFound);
        r.bx = *at;
        return succeed(r);
    }
    if (function < 0xB108 || function > 0xB10D) return fail(r, kPciUnsupported);
    const auto at = pci_location(r);
    if (!at) return fail(r, kPciUnsupported);
    const bool dword = function == 0xB10A || function == 0xB10D;
    const bool word = function == 0xB109 || function == 0xB10C;
    if (r.di > 0xFF || (word && (r.di & 1)) || (dword && (r.di & 3))) return fail(r, kPciBadRegister);
    const auto reg = static_cast<std::uint8_t>(r.di);

    switch (function) {
    case 0xB108:
        r.cl = pci_.read8(*at, reg);
        break;
    case 0xB109:
        r.cx = pci_.read16(*at, reg);
        break;
    case 0xB10A:
        if (!set_wide_cx(r, pci_.read32(*at, reg))) return fail(r, kPciUnsupported);
        break;
    case 0xB10B:
        pci_.write8(*at, reg, r.cl);
        break;
    case 0xB10C:
        pci_.write16(*at, reg, r.cx);
        break;
    default: {
        const auto value = wide_cx(r);
        if (!value) return fail(r, kPciUnsupported);
        pci_.write32(*at, reg, *value);
        break;
    }
    }
    succeed(r);
}

} // namespace machine
