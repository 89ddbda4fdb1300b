#include "machine/assembly/machine.h"

#include <exception>
#include <string>

#include "machine/assembly/serial_board.h"
#include "machine/bios/bios.h"
#include "machine/bios/time_bios.h"
#include "machine/core/signals.h"
#include "machine/devices/ata.h"
#include "machine/devices/boot_rom.h"
#include "machine/devices/board_status_ports.h"
#include "machine/devices/cache_port.h"
#include "machine/devices/kanji_rom.h"
#include "machine/devices/chipset_config.h"
#include "machine/devices/cmos_rtc.h"
#include "machine/devices/controller_registers.h"
#include "machine/devices/host_bridge.h"
#include "machine/devices/kbc_8042.h"
#include "machine/devices/lpt.h"
#include "machine/devices/pci.h"
#include "machine/devices/pcmcia.h"
#include "machine/devices/pit.h"
#include "machine/devices/psu_micro.h"
#include "machine/devices/system_port_b.h"
#include "machine/devices/system_registers.h"
#include "machine/devices/video.h"
#include "machine/disk/floppy_drive.h"
#include "machine/dos/pc_card_drive.h"

namespace machine {

namespace {

Memory::Layout layout_of(const Profile& p)
{
    return Memory::Layout{p.memory.base_kb, p.memory.extended_kb};
}

Core::Processor processor_of(const Profile& p)
{
    return Core::Processor{.mhz = p.cpu.mhz, .loop_clocks = p.cpu.loop_clocks, .v86 = p.cpu.v86};
}

// The hard disk card's disk, made as the factory prepares it, when a socket holds the card.
std::unique_ptr<DiskImage> pc_card_disk(const Profile& p)
{
    for (const Profile::PcCard::Controller& c : p.pc_card.controllers) {
        for (const Profile::PcCard::Card card : c.sockets) {
            if (c.present && card == Profile::PcCard::Card::HardDisk) return dos::make_pc_card_disk(p.pc_card.test_file);
        }
    }
    return nullptr;
}

} // namespace

// The board, in the order a power cycle walks it.
Machine::Machine(const Profile& profile, MachineFiles files)
    : Core(layout_of(profile), processor_of(profile)), profile_(profile), files_(std::move(files))
{
    plug(pic());
    pit_ = &add<Pit>(clock());
    keyboard_ = &add<Keyboard8042>(clock(), profile_);
    port_b_ = &add<SystemPortB>(clock());
    system_registers_ = &add<SystemRegisters>(profile_);
    pci_ = &add<PciBus>(profile_.firmware.pci);
    chipset_ = &add<ChipsetConfig>();
    controller_registers_ = &add<ControllerRegisters>();
    cache_port_ = &add<CachePort>();
    boot_rom_ = &add<BootRom>(profile_);
    psu_micro_ = &add<PsuMicro>(clock(), profile_);
    cmos_ = &add<CmosRtc>(clock(), profile_);
    video_ = &add<Video>(clock(), memory(), profile_);
    lpt_ = &add<ParallelPort>(clock(), profile_, files_.printer_file);
    serial_ = std::make_unique<SerialBoard>(*this, profile_);
    floppy_ = {&add<FloppyDrive>(0, profile_), &add<FloppyDrive>(1, profile_)};
    // The firmware's timers come before the hard disk controller's, which keeps the order ties fire in.
    const std::filesystem::path setup_store = files_.work_dir.empty() ? "" : files_.work_dir / "setup_items.txt";
    bios_ = std::make_unique<Bios>(*this, profile_, BiosDevices{*keyboard_, *video_, *cmos_, floppy_, *pci_},
                                   setup_store);
    ata_ = &add<AtaController>(clock(), profile_);
    pc_card_ = &add<PcCardController>(profile_, pc_card_disk(profile_));
    auto& status_ports = add<BoardStatusPorts>(profile_.video.type_port);
    status_ports.port_b = [this] { return port_b_->in8(0x61); };
    if (profile_.kanji_rom.fitted) add<KanjiRom>();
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

Machine& Machine::of(Core& core)
{
    auto* machine = dynamic_cast<Machine*>(&core);
    if (!machine) throw MachineFault("a program typed over the assembled machine runs on a core without one");
    return *machine;
}

void Machine::plug(Device& device)
{
    const std::vector<PortRange> ranges = device.ports();
    if (!ranges.empty()) {
        auto* handler = dynamic_cast<PortDevice*>(&device);
        if (!handler) throw MachineFault("a device claims ports and answers none");
        for (const PortRange& r : ranges) ports().claim(r.first, r.last, handler);
    }
    const std::vector<MemoryWindow> windows = device.windows();
    if (!windows.empty()) {
        auto* handler = dynamic_cast<MemoryDevice*>(&device);
        if (!handler) throw MachineFault("a device claims memory and answers none");
        for (const MemoryWindow& w : windows) memory().map_device(w.base, w.size, handler);
    }
    devices_.push_back(&device);
}

// Which outputs drive which lines.
void Machine::wire()
{
    Pic& pic = this->pic();
    pit_->out0 = [&pic](bool level) { pic.set_irq(0, level); };
    keyboard_->irq1 = [&pic](bool level) { pic.set_irq(1, level); };
    keyboard_->a20 = [this](bool on) { memory().set_a20(on); };
    keyboard_->reset_pulse = [this] { reset_processor(); };
    keyboard_->activity = [this] { return activity(); };
    keyboard_->idle = [this] { idle(); };
    keyboard_->media_2dd = [this] { return floppy_[0]->has_medium() && !floppy_[0]->high_density_medium(); };
    take_host_keys = [this](std::deque<std::uint16_t>& keys) { keyboard_->pump(keys); };
    port_b_->gate2 = [this](bool on) { pit_->set_gate2(on); };
    port_b_->speaker_data = [this](bool on) { pit_->set_speaker_data(on); };
    port_b_->out2 = [this] { return pit_->out2(); };
    cmos_->irq8 = [&pic](bool level) { pic.set_irq(8, level); };
    wire_boot_rom();
    lpt_->irq7 = [&pic](bool level) { pic.set_irq(7, level); };
    ata_->irq14 = [&pic](bool level) { pic.set_irq(14, level); };
    // The maker's power switches of the PC Card sockets, bit 4 of system registers 66h and 67h: 66h supplies
    // the first chip's socket A, 67h the board's second socket (the first chip's B, or the second chip's A).
    pc_card_->supply = [this](int chip, int socket) {
        const int reg = chip == 0 && socket == 0 ? 0x66 : chip == 1 && socket == 1 ? 0 : 0x67;
        return reg != 0 && (system_registers_->value(static_cast<std::uint8_t>(reg)) & 0x10) != 0;
    };
    memory().parity_error = [this] { port_b_->raise_parity_check(); };

    board_cache_on = [this] { return cache_switches_on(); };
    chipset_->cache_changed = [this] { price_memory(); };
    controller_registers_->cache_changed = [this] { price_memory(); };
    cache_port_->cache_changed = [this] { price_memory(); };
    pci_->config_written = [this](PciBus::Location at, std::uint8_t reg, std::uint8_t) {
        if (HostBridge::touches_cache(*pci_, at, reg)) price_memory();
    };
    firmware_resume = [this] { return bios_->after_cpu_reset(); };

    for (const auto& f : profile_.faults) {
        if (const auto* s = std::get_if<StuckBitFault>(&f)) memory().add_stuck_bit(s->address, s->bit, s->value);
        if (const auto* a = std::get_if<MemoryAliasFault>(&f)) memory().add_alias(a->address, a->length, a->alias_of);
        if (const auto* e = std::get_if<ParityErrorFault>(&f)) memory().add_parity_error(e->address);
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
            const auto at = pci_->find(BootRom::kBridgeVendorId, BootRom::kBridgeDeviceId, 0);
            return at && pci_->read8(*at, BootRom::kBridgeWindowRegister) == BootRom::kBridgeWindowOpen;
        };
        break;
    }
}

// The boards switch their cache in different places and the machine has them all: the chipset's cache control,
// the controller's register B5h, the older boards' cache port and the host bridge's L2 enable. Each is on at
// power-on (the bridge as the profile fits it), and any one of them switched off holds the cache off, as does a
// cache memory that does not answer.
bool Machine::cache_switches_on()
{
    return chipset_->cache_on() && controller_registers_->cache_on() && cache_port_->cache_on() &&
           HostBridge::l2_on(*pci_) && !cache_fault_;
}

void Machine::power_cycle()
{
    memory().clear_ram();
    memory().set_a20(false);
    for (Device* d : devices_) d->power_cycle();
    cpu_reset();
}

void Machine::pass_quiet_ticks(Nanos until)
{
    if (!cpu().interrupts_enabled() || pic().interrupt_pending() || (pic().imr(0) & 0x01) || (pic().irr(0) & 0x01) ||
        (pic().isr(0) & 0x01))
        return;
    // Strictly before any other event, so that ties keep the order they fire in.
    const Nanos others = clock().next_due_except(pit_->edge0_timer());
    const Nanos bound = others == kNever ? until : std::min(until, others - 1);
    if (bound <= clock().now()) return;
    const std::uint64_t edges = pit_->periodic_edges0_until(bound);
    if (edges < 2) return;
    pit_->skip_edges0(bios_->time().pass_ticks(edges - 1));
}

// The firmware's start programs the PCI functions afresh, the host bridge's cache control among them.
void Machine::post()
{
    bios_->post();
    price_memory();
}

} // namespace machine
