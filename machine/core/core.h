// The simulated PC as its program sees it: the clock, memory, port bus, processor state, interrupt controllers
// and code table, and the only doors program code goes through: software interrupts with registers, port
// accesses and memory. The machine that carries the devices, the firmware and DOS (machine/assembly) is built
// on it and wires its lines.
//
// Poll points: every port access, software interrupt, key poll and wait first charges what the program spent
// (the access itself, the memory it touched), then delivers pending unmasked interrupts while IF is set, then
// lets the host take over if the host's deadline has passed. Nothing else delivers an interrupt.
//
// Lines the assembly wires: the keyboard that takes the host's keys at poll points, the board's cache switches
// that price memory accesses, and the firmware that says where the processor goes on after a reset.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "machine/core/clock.h"
#include "machine/core/code_address.h"
#include "machine/core/cpu.h"
#include "machine/core/memory.h"
#include "machine/core/native_code.h"
#include "machine/core/pic.h"
#include "machine/core/port_bus.h"
#include "machine/core/registers.h"

namespace machine {

// What the core needs of whoever runs it: a place to go when the program waits for input or the host's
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

class Core {
public:
    // What a step of the program costs in virtual time.
    static constexpr Nanos kPortAccessCost = 800;         // an ISA bus cycle with its wait states
    static constexpr Nanos kInterruptCost = 2 * kMicrosecond;
    static constexpr Nanos kMemoryCostCached = 20;        // per byte, cache on
    static constexpr Nanos kMemoryCostUncached = 120;     // per byte, cache off

    // The processor as it is fitted: its clock, which paces counted busy loops, the clocks one iteration of a
    // counted LOOP takes, and whether the program runs in virtual-8086 mode.
    struct Processor {
        std::uint32_t mhz = 0;
        std::uint32_t loop_clocks = 0;
        bool v86 = false;
    };

    Core(Memory::Layout memory, Processor processor);
    virtual ~Core();
    Core(const Core&) = delete;
    Core& operator=(const Core&) = delete;

    Clock& clock() { return clock_; }
    Memory& memory() { return memory_; }
    PortBus& ports() { return ports_; }
    NativeCode& code() { return code_; }
    Cpu& cpu() { return cpu_; }
    Pic& pic() { return pic_; }

    // Counts the program's port accesses and software interrupts: a keyboard poll that finds the count moved
    // by nothing but itself since the last empty poll is a program waiting for a key.
    std::uint64_t activity() const { return activity_; }

    // --- the program's doors ---
    std::uint8_t in8(std::uint16_t port);
    void out8(std::uint16_t port, std::uint8_t value);
    std::uint16_t in16(std::uint16_t port);
    void out16(std::uint16_t port, std::uint16_t value);
    // REP INSW into seg:off and REP OUTSW from it, `words` long: every word costs a port access, and the poll
    // point comes after the whole string (an interrupt that falls due meanwhile is taken when the string ends).
    void in16_string(std::uint16_t port, std::uint16_t seg, std::uint16_t off, std::uint16_t words);
    void out16_string(std::uint16_t port, std::uint16_t seg, std::uint16_t off, std::uint16_t words);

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
    // A busy loop of the original counted in iterations: its length comes from the processor's speed.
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
    // An endless loop with interrupts off, as a program halts the machine for good: the run stops as at a wait
    // for a key, and only a power cycle (or the host's end) takes the machine out of it.
    [[noreturn]] void hang();

    // --- the host's side ---
    // Keys the host pressed, as key words (scan code high, character low), oldest first. The keyboard takes
    // them from here at poll points.
    std::deque<std::uint16_t>& host_keys() { return host_keys_; }
    void attach(HostLink* link) { link_ = link; }
    void set_deadline(Nanos at) { deadline_ = at; }
    Nanos deadline() const { return deadline_; }

    // --- resets ---
    // Processor reset with RAM and the chips' state kept (keyboard-controller pulse or restart).
    void cpu_reset();
    // The processor's reset line (the keyboard controller's pulse, a shutdown): unwinds to where resets are
    // taken. Counted, so a test sees how often a program went this way.
    [[noreturn]] void reset_processor();
    std::uint64_t processor_resets() const { return processor_resets_; }
    // The processor out of reset: where the firmware's shutdown code says to go on, or nothing to boot afresh.
    std::optional<CodeAddress> resume_after_reset();

    // --- lines ---
    // Reprices program memory accesses: the processor's cache bits or one of the board's cache switches changed.
    void price_memory();
    // The keyboard: takes the host's next keys when it has room for them.
    std::function<void(std::deque<std::uint16_t>& host_keys)> take_host_keys;
    // The board's cache: on, and answering, behind the processor's own (unset: a board without a cache switch).
    std::function<bool()> board_cache_on;
    // The firmware after a processor reset: where its shutdown code says to go on (unset: nowhere, boot afresh).
    std::function<std::optional<CodeAddress>()> firmware_resume;

private:
    void charge_pending();
    void deliver_interrupts();
    void wait_until(Nanos target);
    void pump_host_keys();

    Processor processor_;
    Clock clock_;
    Memory memory_;
    PortBus ports_;
    NativeCode code_;
    Cpu cpu_;
    Pic pic_;
    std::uint64_t activity_ = 0;
    std::uint64_t processor_resets_ = 0;
    bool keep_if_ = false;
    std::deque<std::uint16_t> host_keys_;
    HostLink* link_ = nullptr;
    Nanos deadline_ = kNever;
    int delivery_depth_ = 0;
    std::vector<std::uint8_t> string_bytes_; // the words of a string access on their way
};

} // namespace machine
