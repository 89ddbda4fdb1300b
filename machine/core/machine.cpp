#include "machine/core/machine.h"

#include <algorithm>
#include <cstdio>

#include "machine/bios/bios.h"
#include "machine/bios/system_bios.h"
#include "machine/core/signals.h"
#include "machine/devices/cmos_rtc.h"
#include "machine/disk/floppy_drive.h"
#include "machine/devices/ata.h"
#include "machine/devices/boot_rom.h"
#include "machine/devices/cache_port.h"
#include "machine/devices/chipset_config.h"
#include "machine/devices/controller_registers.h"
#include "machine/devices/host_bridge.h"
#include "machine/devices/kbc_8042.h"
#include "machine/devices/lpt.h"
#include "machine/devices/psu_micro.h"
#include "machine/devices/system_port_b.h"
#include "machine/devices/system_registers.h"
#include "machine/devices/video.h"

namespace machine {

namespace {

Memory::Layout layout_of(const Profile& p)
{
    return Memory::Layout{p.memory.base_kb, p.memory.extended_kb};
}

// Named once: a program's every software interrupt passes its name along for the fault message.
const std::string& int_name(std::uint8_t n)
{
    static const std::array<std::string, 256> names = [] {
        std::array<std::string, 256> all;
        for (unsigned i = 0; i < all.size(); ++i) {
            char s[12];
            std::snprintf(s, sizeof s, "INT %02Xh", i);
            all[i] = s;
        }
        return all;
    }();
    return names[n];
}

} // namespace

Machine::Machine(const Profile& profile, MachineFiles files)
    : profile_(profile), files_(std::move(files)), memory_(layout_of(profile)), ports_(clock_), pit_(clock_),
      keyboard_(std::make_unique<Keyboard8042>(clock_, profile_)), port_b_(std::make_unique<SystemPortB>(clock_)),
      system_registers_(std::make_unique<SystemRegisters>(profile_)), chipset_(std::make_unique<ChipsetConfig>()),
      controller_registers_(std::make_unique<ControllerRegisters>()), cache_port_(std::make_unique<CachePort>()),
      boot_rom_(std::make_unique<BootRom>(profile_)), psu_micro_(std::make_unique<PsuMicro>(clock_, profile_)),
      cmos_(std::make_unique<CmosRtc>(clock_, profile_)), video_(std::make_unique<Video>(clock_, memory_, profile_)),
      lpt_(std::make_unique<ParallelPort>(clock_, profile_, files_.printer_file)), bios_(std::make_unique<Bios>(*this))
{
    for (int u = 0; u < 2; ++u) floppy_[static_cast<std::size_t>(u)] = std::make_unique<FloppyDrive>(u, profile_);
    ata_ = std::make_unique<AtaController>(clock_, profile_);
    if (!files_.work_dir.empty()) cmos_->load(files_.work_dir / "cmos.bin");
    wire();
    power_cycle();
}

Machine::~Machine()
{
    if (!files_.work_dir.empty()) {
        try {
            cmos_->save(files_.work_dir / "cmos.bin");
        } catch (const std::exception&) {
            // A work folder that went away loses the CMOS contents, never the run.
        }
    }
}

// The board: which device answers which ports, and which outputs drive which lines.
void Machine::wire()
{
    ports_.claim(0x20, 0x21, &pic_);
    ports_.claim(0xA0, 0xA1, &pic_);
    ports_.claim(0x40, 0x43, &pit_);
    ports_.claim(0x60, 0x60, keyboard_.get());
    ports_.claim(0x64, 0x64, keyboard_.get());
    ports_.claim(0x61, 0x61, port_b_.get());
    ports_.claim(SystemRegisters::kIndexPort, SystemRegisters::kDataPort, system_registers_.get());
    ports_.claim(ChipsetConfig::kIndexPort, ChipsetConfig::kDataPort, chipset_.get());
    ports_.claim(ControllerRegisters::kIndexPort, ControllerRegisters::kDataPort, controller_registers_.get());
    ports_.claim(CachePort::kStatusPort, CachePort::kStatusPort, cache_port_.get());
    ports_.claim(CachePort::kControlPort, CachePort::kControlPort, cache_port_.get());
    ports_.claim(PsuMicro::kCommandPort, PsuMicro::kStatusPort, psu_micro_.get());
    memory_.map_device(boot_rom_->window_base(), BootRom::kWindowSize, boot_rom_.get());
    ports_.claim(0x70, 0x71, cmos_.get());
    ports_.claim(0x3B0, 0x3DF, video_.get());
    ports_.claim(0x23C0, 0x23C3, video_.get());
    if (profile_.ports.lpt1) {
        ports_.claim(0x378, 0x37F, lpt_.get());
        ports_.claim(0x778, 0x77A, lpt_.get());
    }

    pit_.out0 = [this](bool level) { pic_.set_irq(0, level); };
    keyboard_->irq1 = [this](bool level) { pic_.set_irq(1, level); };
    keyboard_->a20 = [this](bool on) { memory_.set_a20(on); };
    keyboard_->reset_pulse = [this] { reset_processor(); };
    keyboard_->activity = [this] { return activity_; };
    keyboard_->idle = [this] { idle(); };
    keyboard_->media_2dd = [this] { return floppy_[0]->has_medium() && !floppy_[0]->high_density_medium(); };
    port_b_->gate2 = [this](bool on) { pit_.set_gate2(on); };
    port_b_->speaker_data = [this](bool on) { pit_.set_speaker_data(on); };
    port_b_->out2 = [this] { return pit_.out2(); };
    cmos_->irq8 = [this](bool level) { pic_.set_irq(8, level); };
    wire_boot_rom();
    lpt_->irq7 = [this](bool level) { pic_.set_irq(7, level); };
    ports_.claim(0x1F0, 0x1F7, ata_.get());
    ports_.claim(0x3F6, 0x3F6, ata_.get());
    ata_->irq14 = [this](bool level) { pic_.set_irq(14, level); };
    memory_.parity_error = [this] { port_b_->raise_parity_check(); };
    chipset_->cache_changed = [this] { price_memory(); };
    controller_registers_->cache_changed = [this] { price_memory(); };
    cache_port_->cache_changed = [this] { price_memory(); };
    PciBus& pci = bios_->system().pci();
    pci.config_written = [this, &pci](PciBus::Location at, std::uint8_t reg, std::uint8_t) {
        if (HostBridge::touches_cache(pci, at, reg)) price_memory();
    };
    for (const auto& f : profile_.faults) {
        if (const auto* s = std::get_if<StuckBitFault>(&f)) memory_.add_stuck_bit(s->address, s->bit, s->value);
        if (const auto* a = std::get_if<MemoryAliasFault>(&f)) memory_.add_alias(a->address, a->length, a->alias_of);
        if (const auto* e = std::get_if<ParityErrorFault>(&f)) memory_.add_parity_error(e->address);
        if (std::holds_alternative<CacheNoSpeedUpFault>(f) || std::holds_alternative<CacheDisconnectedFault>(f))
            cache_fault_ = true;
    }
}

// The system controller's register A0h routes the chipset's pair; what opens the boot ROM's window is the board's.
void Machine::wire_boot_rom()
{
    chipset_->selected = [this] { return system_registers_->value(0xA0) == 0x18; };
    switch (profile_.boot_rom.mapping) {
    case Profile::BootRom::Mapping::Chipset:
        boot_rom_->decoded = [this] { return chipset_->boot_rom_decoded(); };
        break;
    case Profile::BootRom::Mapping::ControllerBits:
        boot_rom_->decoded = [this] { return (system_registers_->value(0xCB) & 0x01) != 0; };
        break;
    case Profile::BootRom::Mapping::PciBridge:
        boot_rom_->decoded = [this] {
            PciBus& pci = bios_->system().pci();
            const auto at = pci.find(BootRom::kBridgeVendorId, BootRom::kBridgeDeviceId, 0);
            return at && pci.read8(*at, BootRom::kBridgeWindowRegister) == BootRom::kBridgeWindowOpen;
        };
        break;
    }
}

void Machine::power_cycle()
{
    memory_.clear_ram();
    memory_.set_a20(false);
    pic_.reset();
    pit_.reset();
    keyboard_->reset();
    port_b_->reset();
    system_registers_->reset();
    chipset_->reset();
    controller_registers_->reset();
    cache_port_->reset();
    psu_micro_->reset();
    cmos_->reset();
    video_->reset();
    lpt_->reset();
    for (auto& f : floppy_) f->reset();
    ata_->reset();
    cpu_reset();
}

// The firmware's start programs the PCI functions afresh, the host bridge's cache control among them.
void Machine::post()
{
    bios_->post();
    price_memory();
}

// Only the processor: the board's chips keep their state through a reset pulse, which the shutdown-code resume
// relies on (the BIOS start reprograms them when it boots afresh).
void Machine::cpu_reset()
{
    cpu_.reset();
    cpu_.set_v86(profile_.cpu.v86);
    set_cr0(0);
}

void Machine::reset_processor()
{
    ++processor_resets_;
    throw CpuReset{};
}

std::optional<CodeAddress> Machine::resume_after_reset()
{
    cpu_reset();
    return bios_->after_cpu_reset();
}

void Machine::set_cr0(std::uint32_t value)
{
    cpu_.cr0_ = value;
    price_memory();
}

// Accesses are cheap only while both the processor's cache (CR0) and the board's are on, and the cache memory
// answers.
void Machine::price_memory()
{
    charge_pending(); // what was spent so far is priced at the old cache state
    const bool cached = cpu_.cache_enabled() && board_cache_on() && !cache_fault_;
    memory_.set_access_cost(cached ? kMemoryCostCached : kMemoryCostUncached);
}

// The boards switch their cache in different places and the machine has them all: the chipset's cache control,
// the controller's register B5h, the older boards' cache port and the host bridge's L2 enable. Each is on at
// power-on (the bridge as the profile fits it), and any one of them switched off holds the cache off.
bool Machine::board_cache_on()
{
    return chipset_->cache_on() && controller_registers_->cache_on() && cache_port_->cache_on() &&
           HostBridge::l2_on(bios_->system().pci());
}

void Machine::charge_pending()
{
    if (const Nanos c = memory_.take_pending_cost()) clock_.advance_quietly(c);
}

void Machine::deliver_interrupts()
{
    if (delivery_depth_ > 32) throw MachineFault("interrupt handlers nest more than 32 deep");
    while (cpu_.interrupts_enabled() && pic_.interrupt_pending()) {
        const std::uint8_t v = pic_.acknowledge();
        Registers regs; // a hardware interrupt handler keeps the interrupted code's registers
        ++delivery_depth_;
        try {
            interrupt(v, regs);
        } catch (...) {
            --delivery_depth_;
            throw;
        }
        --delivery_depth_;
    }
}

void Machine::poll()
{
    if (!host_keys_.empty()) keyboard_->pump(host_keys_);
    charge_pending();
    deliver_interrupts();
    if (clock_.now() >= deadline_ && link_) link_->deadline_reached();
}

std::uint8_t Machine::in8(std::uint16_t port)
{
    ++activity_;
    clock_.advance_quietly(kPortAccessCost);
    const std::uint8_t v = ports_.in8(port);
    poll();
    return v;
}

void Machine::out8(std::uint16_t port, std::uint8_t value)
{
    ++activity_;
    clock_.advance_quietly(kPortAccessCost);
    ports_.out8(port, value);
    poll();
}

std::uint16_t Machine::in16(std::uint16_t port)
{
    ++activity_;
    clock_.advance_quietly(kPortAccessCost);
    const std::uint16_t v = ports_.in16(port);
    poll();
    return v;
}

void Machine::out16(std::uint16_t port, std::uint16_t value)
{
    ++activity_;
    clock_.advance_quietly(kPortAccessCost);
    ports_.out16(port, value);
    poll();
}

CodeAddress Machine::vector(std::uint8_t number) const
{
    const std::uint32_t a = number * 4u;
    const auto w = [&](std::uint32_t at) {
        return static_cast<std::uint16_t>(memory_.peek(at) | memory_.peek(at + 1) << 8);
    };
    return CodeAddress{w(a + 2), w(a)};
}

void Machine::set_vector(std::uint8_t number, CodeAddress at)
{
    const std::uint32_t a = number * 4u;
    memory_.write16(a, at.offset);
    memory_.write16(a + 2, at.segment);
}

void Machine::interrupt(std::uint8_t number, Registers& regs)
{
    ++activity_;
    clock_.advance_quietly(kInterruptCost);
    poll();
    const bool saved_if = cpu_.interrupts_enabled();
    struct RestoreIf {
        Cpu& cpu;
        bool& keep;
        bool on;
        ~RestoreIf()
        {
            if (!keep) cpu.set_interrupts(on);
            keep = false;
        }
    } restore{cpu_, keep_if_, saved_if};
    keep_if_ = false;
    cpu_.cli();
    code_.call(vector(number), regs, int_name(number));
}

void Machine::call(CodeAddress at, Registers& regs, std::string_view caller)
{
    code_.call(at, regs, caller);
}

std::uint16_t Machine::read16(std::uint16_t seg, std::uint16_t off)
{
    // A word at offset FFFFh takes its high byte from offset 0 of the same segment.
    const std::uint8_t lo = read8(seg, off);
    return static_cast<std::uint16_t>(lo | read8(seg, static_cast<std::uint16_t>(off + 1)) << 8);
}

void Machine::write16(std::uint16_t seg, std::uint16_t off, std::uint16_t v)
{
    write8(seg, off, static_cast<std::uint8_t>(v));
    write8(seg, static_cast<std::uint16_t>(off + 1), static_cast<std::uint8_t>(v >> 8));
}

void Machine::wait_until(Nanos target)
{
    charge_pending();
    while (clock_.now() < target) {
        // Without a host there is nobody to stop for.
        const Nanos stop = link_ ? std::min(target, std::max(deadline_, clock_.now())) : target;
        while (clock_.step_to(stop)) deliver_interrupts();
        deliver_interrupts();
        if (link_ && clock_.now() >= deadline_) link_->deadline_reached();
    }
}

void Machine::pass_time_to(Nanos target)
{
    charge_pending();
    while (clock_.step_to(target)) deliver_interrupts();
    deliver_interrupts();
}

void Machine::wait(Nanos duration)
{
    wait_until(clock_.now() + duration);
}

void Machine::timed_wait(Nanos duration)
{
    charge_pending();
    const Nanos target = clock_.now() + duration;
    if (!link_ || !link_->pace_wait(target)) return wait_until(target);
    if (clock_.now() >= deadline_) link_->deadline_reached();
}

Nanos Machine::loop_iteration_time() const
{
    return profile_.cpu.loop_clocks * 1000ull / std::max(1u, profile_.cpu.mhz);
}

void Machine::busy_loop(std::uint64_t iterations)
{
    // Priced as a whole, so a loop's time does not lose the fraction of a nanosecond each iteration has.
    wait(iterations * profile_.cpu.loop_clocks * 1000ull / std::max(1u, profile_.cpu.mhz));
}

void Machine::halt()
{
    charge_pending();
    if (!cpu_.interrupts_enabled() || clock_.next_due() == kNever)
        throw MachineFault("HLT with no interrupt that could wake the processor");
    if (!link_ || !link_->pace_wait(clock_.next_due())) {
        const Nanos target = std::min(clock_.next_due(), deadline_);
        while (clock_.step_to(target)) {}
    }
    deliver_interrupts();
    if (clock_.now() >= deadline_ && link_) link_->deadline_reached();
}

void Machine::idle()
{
    charge_pending();
    deliver_interrupts();
    if (!link_) throw MachineFault("the program waits for input and no host is attached");
    link_->idle();
    // Keys the host pressed meanwhile reach the keyboard before the program looks again; the deadline is the
    // host's to act on at the next wait, not here.
    if (!host_keys_.empty()) keyboard_->pump(host_keys_);
    charge_pending();
    deliver_interrupts();
}

} // namespace machine
