// The simulated PC put together: the core with the board's devices plugged in and wired, the firmware, and the
// profile the machine was built from. The whole board is in machine.cpp: which device answers which ports, which
// outputs drive which lines. Programs see only the core's doors; the host and the tests also reach the devices.
//
// Devices share one life cycle (machine/core/device.h): the machine plugs each in (claims its ports and windows)
// and walks them all at a power cycle. A new device is one file and one `add` line where the machine is put
// together.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "machine/assembly/machine_files.h"
#include "machine/core/core.h"
#include "machine/core/device.h"
#include "machine/profile/profile.h"

namespace machine {

class Bios;
class Pit;
class Keyboard8042;
class SystemPortB;
class SystemRegisters;
class ChipsetConfig;
class ControllerRegisters;
class CachePort;
class BootRom;
class PsuMicro;
class CmosRtc;
class Video;
class ParallelPort;
class FloppyDrive;
class AtaController;
class PciBus;
class SerialBoard;
class PcCardController;

class Machine : public Core {
public:
    // A counted LOOP's clocks on the default profile; a profile's cpu.loop_clocks gives its own.
    static constexpr unsigned kClocksPerLoopIteration = Profile::Cpu{}.loop_clocks;

    explicit Machine(const Profile& profile, MachineFiles files = {});
    ~Machine() override;

    // The assembled machine whose core a program was handed: for program code typed over the whole machine.
    static Machine& of(Core& core);

    const Profile& profile() const { return profile_; }
    const MachineFiles& files() const { return files_; }

    Pit& pit() { return *pit_; }
    Keyboard8042& keyboard() { return *keyboard_; }
    SystemPortB& port_b() { return *port_b_; }
    SystemRegisters& system_registers() { return *system_registers_; }
    ChipsetConfig& chipset() { return *chipset_; }
    ControllerRegisters& controller_registers() { return *controller_registers_; }
    CachePort& cache_port() { return *cache_port_; }
    BootRom& boot_rom() { return *boot_rom_; }
    PsuMicro& psu_micro() { return *psu_micro_; }
    CmosRtc& cmos() { return *cmos_; }
    Video& video() { return *video_; }
    ParallelPort& lpt() { return *lpt_; }
    // The serial ports and what hangs on their connectors.
    SerialBoard& serial() { return *serial_; }
    // Floppy drive 0 (A:) or 1 (B:); a drive the profile leaves out is there with type None.
    FloppyDrive& floppy(int unit) { return *floppy_.at(static_cast<std::size_t>(unit)); }
    // The fixed-disk controller with hard disks 80h (drive 0) and 81h (drive 1).
    AtaController& ata() { return *ata_; }
    // The PC Card controllers and the cards in their sockets (without a controller in the profile it claims
    // nothing and holds nothing).
    PcCardController& pc_card() { return *pc_card_; }
    // The PCI functions the firmware's relay reaches.
    PciBus& pci() { return *pci_; }
    Bios& bios() { return *bios_; }

    // --- the board ---
    // Plugs `device` in: its ports and windows are claimed, and power cycles reach it from now on.
    void plug(Device& device);
    // A device of the machine's own, built from `args` and plugged in.
    template <class D, class... Args>
    D& add(Args&&... args)
    {
        auto owned = std::make_unique<D>(std::forward<Args>(args)...);
        D& device = *owned;
        owned_.push_back(std::move(owned));
        plug(device);
        return device;
    }
    // Every device plugged in, in the order the power cycle walks them.
    const std::vector<Device*>& devices() const { return devices_; }

    // --- resets ---
    // The power-on start of the firmware (ROM, data area, vectors); every boot runs it first.
    void post();
    // An idle program's wait up to `until`, with nothing on the way but the timer's ticks: the ticks before the
    // next other event (the last of them excepted) are counted in one step, as the firmware's handler counts
    // them, so a wait of hours costs what the events in it cost rather than one step a tick. The program waits
    // with nothing else done since it last looked (see Core::idle), so it cannot tell; a tick any code of its own
    // would see (a handler of INT 08H or 1CH, a masked or pending timer line, interrupts off) passes as usual.
    void pass_quiet_ticks(Nanos until);

    // Power cut: RAM lost, every device through its power cycle, the processor reset. What the devices keep
    // without power stays (the CMOS, the media in the drives), and so does the firmware's setup store.
    void power_cycle();

private:
    void wire();
    void wire_boot_rom();
    bool cache_switches_on();

    Profile profile_;
    MachineFiles files_;
    std::vector<std::unique_ptr<Device>> owned_;
    std::vector<Device*> devices_;
    // The devices the host, the firmware and the wiring reach by name (the machine owns them).
    Pit* pit_ = nullptr;
    Keyboard8042* keyboard_ = nullptr;
    SystemPortB* port_b_ = nullptr;
    SystemRegisters* system_registers_ = nullptr;
    PciBus* pci_ = nullptr;
    ChipsetConfig* chipset_ = nullptr;
    ControllerRegisters* controller_registers_ = nullptr;
    CachePort* cache_port_ = nullptr;
    BootRom* boot_rom_ = nullptr;
    PsuMicro* psu_micro_ = nullptr;
    CmosRtc* cmos_ = nullptr;
    Video* video_ = nullptr;
    ParallelPort* lpt_ = nullptr;
    std::unique_ptr<SerialBoard> serial_;
    std::array<FloppyDrive*, 2> floppy_{};
    AtaController* ata_ = nullptr;
    PcCardController* pc_card_ = nullptr;
    std::unique_ptr<Bios> bios_;
    bool cache_fault_ = false; // the profile's cache that does not speed up, or is not connected
};

} // namespace machine
