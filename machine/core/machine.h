// The simulated PC: owns its clock, memory, port bus, processor state, code table and devices, and is the only
// door program code goes through: software interrupts with registers, port accesses and memory.
//
// Poll points: every port access, software interrupt, key poll and wait first charges what the program spent
// (the access itself, the memory it touched), then delivers pending unmasked interrupts while IF is set, then
// lets the host take over if the host's deadline has passed. Nothing else delivers an interrupt.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "machine/core/clock.h"
#include "machine/core/code_address.h"
#include "machine/core/cpu.h"
#include "machine/core/memory.h"
#include "machine/core/native_code.h"
#include "machine/core/pic.h"
#include "machine/core/port_bus.h"
#include "machine/core/registers.h"
#include "machine/core/machine_files.h"
#include "machine/devices/pit.h"
#include "machine/profile/profile.h"

namespace machine {

class Bios;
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

// What the machine needs of whoever runs it: a place to go when the program waits for input or the host's
// deadline has come. Both return when the host hands the machine back.
class HostLink {
public:
    virtual ~HostLink() = default;
    virtual void idle() = 0;
    virtual void deadline_reached() = 0;
    // A wait the program asked for (a halt, a timed wait, a poll of the time with nothing else done) is to pass
    // virtual time up to `until`: the link may pass it itself, paced to a clock of its own, and return true with
    // the machine's clock at `until` (a poll's `until` is now: it goes on when the link lets it). False leaves
    // the time to the machine, which passes it at once.
    virtual bool pace_wait(Nanos until)
    {
        (void)until;
        return false;
    }
};

class Machine {
public:
    // What a step of the program costs in virtual time.
    static constexpr Nanos kPortAccessCost = 800;         // an ISA bus cycle with its wait states
    static constexpr Nanos kInterruptCost = 2 * kMicrosecond;
    static constexpr Nanos kMemoryCostCached = 20;        // per byte, cache on
    static constexpr Nanos kMemoryCostUncached = 120;     // per byte, cache off
    // A counted LOOP's clocks on the default profile; a profile's cpu.loop_clocks gives its own.
    static constexpr unsigned kClocksPerLoopIteration = Profile::Cpu{}.loop_clocks;

    explicit Machine(const Profile& profile, MachineFiles files = {});
    ~Machine();
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    const Profile& profile() const { return profile_; }
    Clock& clock() { return clock_; }
    Memory& memory() { return memory_; }
    PortBus& ports() { return ports_; }
    NativeCode& code() { return code_; }
    Cpu& cpu() { return cpu_; }
    Pic& pic() { return pic_; }
    Pit& pit() { return pit_; }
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
    // Floppy drive 0 (A:) or 1 (B:); a drive the profile leaves out is there with type None.
    FloppyDrive& floppy(int unit) { return *floppy_.at(static_cast<std::size_t>(unit)); }
    // The fixed-disk controller with hard disks 80h (drive 0) and 81h (drive 1).
    AtaController& ata() { return *ata_; }
    Bios& bios() { return *bios_; }
    const MachineFiles& files() const { return files_; }

    // Counts the program's port accesses and software interrupts: a keyboard poll that finds the count moved
    // by nothing but itself since the last empty poll is a program waiting for a key.
    std::uint64_t activity() const { return activity_; }

    // --- the program's doors ---
    std::uint8_t in8(std::uint16_t port);
    void out8(std::uint16_t port, std::uint8_t value);
    std::uint16_t in16(std::uint16_t port);
    void out16(std::uint16_t port, std::uint16_t value);

    // INT n: runs what vector n points at, with IF cleared for the handler and put back after it.
    void interrupt(std::uint8_t number, Registers& regs);
    // Called by a handler that leaves with the interrupt flag as it set it (a return that keeps the flags, as
    // INT 15H AH=89h does), instead of the caller's.
    void keep_interrupt_flag_on_return() { keep_if_ = true; }
    // A far call to stored code.
    void call(CodeAddress at, Registers& regs, std::string_view caller);

    CodeAddress vector(std::uint8_t number) const;
    void set_vector(std::uint8_t number, CodeAddress at);

    // Real-mode memory as the program sees it (A20 applies, accesses cost time).
    std::uint8_t read8(std::uint16_t seg, std::uint16_t off) { return memory_.read8(memory_.real(seg, off)); }
    std::uint16_t read16(std::uint16_t seg, std::uint16_t off);
    void write8(std::uint16_t seg, std::uint16_t off, std::uint8_t v) { memory_.write8(memory_.real(seg, off), v); }
    void write16(std::uint16_t seg, std::uint16_t off, std::uint16_t v);
    RecordView view(std::uint16_t seg, std::uint16_t off) { return RecordView(memory_, memory_.real(seg, off)); }

    void set_cr0(std::uint32_t value);

    // --- protected mode ---
    // The physical address a segment register and an offset reach for `length` bytes: segment x 16 in real
    // mode; in protected mode the base of the selector's descriptor, after the processor's checks of the table
    // and of the limit, whose failure raises the general-protection exception. The A20 gate applies to both.
    std::uint32_t address(std::uint16_t segment, std::uint32_t offset, std::uint32_t length = 1);
    // A processor exception: in protected mode through its gate in the IDT to the handler's code; a gate that
    // cannot be used turns it into a double fault, and a double fault that cannot be delivered shuts the
    // processor down, which resets it. In real mode through the vector table.
    void processor_exception(std::uint8_t vector);

    // Virtual time passes with every timer event and interrupt on the way (a BIOS wait, a motor delay).
    void wait(Nanos duration);
    // A wait the program itself asked for (INT 15H AH=86h; 0 for a poll of the time with nothing else done): as
    // `wait`, but the host may pace it to its wall clock (HostLink::pace_wait). The BIOS's own device waits stay
    // `wait`, so busy work runs as fast as the host can.
    void timed_wait(Nanos duration);
    // A busy loop of the original counted in iterations: its length comes from the profile's CPU speed.
    void busy_loop(std::uint64_t iterations);
    Nanos loop_iteration_time() const;
    // Time passes up to `target` with every event on the way, and no stop for the host's deadline: an idle
    // program spending the time the host granted it.
    void pass_time_to(Nanos target);
    // HLT: sleeps until the next interrupt is delivered; a wait the host may pace.
    void halt();
    // A poll point of its own (a key poll that found nothing, a test's break check).
    void poll();
    // The program waits for input: the host runs until it hands the machine back.
    void idle();

    // --- the host's side ---
    // Keys the host pressed, as key words (scan code high, character low), oldest first. The keyboard takes
    // them from here.
    std::deque<std::uint16_t>& host_keys() { return host_keys_; }
    void attach(HostLink* link) { link_ = link; }
    void set_deadline(Nanos at) { deadline_ = at; }
    Nanos deadline() const { return deadline_; }

    // --- resets ---
    // The power-on start of the firmware (ROM, data area, vectors); every boot runs it first.
    void post();
    // Power cut: RAM lost, devices back to power-on, the processor reset. Disks, CMOS and setup items stay.
    void power_cycle();
    // Processor reset with RAM and the chips' state kept (keyboard-controller pulse or restart).
    void cpu_reset();
    // The processor's reset line (the keyboard controller's pulse, a shutdown): unwinds to where resets are
    // taken. Counted, so a test sees how often a program went this way.
    [[noreturn]] void reset_processor();
    std::uint64_t processor_resets() const { return processor_resets_; }
    // The processor out of reset: where the firmware's shutdown code says to go on, or nothing to boot afresh.
    std::optional<CodeAddress> resume_after_reset();

private:
    void charge_pending();
    void price_memory();
    bool board_cache_on();
    void deliver_interrupts();
    void wait_until(Nanos target);
    void wire();
    void wire_boot_rom();

    Profile profile_;
    MachineFiles files_;
    Clock clock_;
    Memory memory_;
    PortBus ports_;
    NativeCode code_;
    Cpu cpu_;
    Pic pic_;
    Pit pit_;
    std::unique_ptr<Keyboard8042> keyboard_;
    std::unique_ptr<SystemPortB> port_b_;
    std::unique_ptr<SystemRegisters> system_registers_;
    std::unique_ptr<ChipsetConfig> chipset_;
    std::unique_ptr<ControllerRegisters> controller_registers_;
    std::unique_ptr<CachePort> cache_port_;
    std::unique_ptr<BootRom> boot_rom_;
    std::unique_ptr<PsuMicro> psu_micro_;
    std::unique_ptr<CmosRtc> cmos_;
    std::unique_ptr<Video> video_;
    std::unique_ptr<ParallelPort> lpt_;
    std::unique_ptr<Bios> bios_;
    std::array<std::unique_ptr<FloppyDrive>, 2> floppy_;
    std::unique_ptr<AtaController> ata_;
    std::uint64_t activity_ = 0;
    std::uint64_t processor_resets_ = 0;
    bool cache_fault_ = false; // the profile's cache that does not speed up, or is not connected
    bool keep_if_ = false;
    std::deque<std::uint16_t> host_keys_;
    HostLink* link_ = nullptr;
    Nanos deadline_ = kNever;
    int delivery_depth_ = 0;
};

} // namespace machine
