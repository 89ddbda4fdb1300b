#include "machine/core/core.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

#include "machine/core/signals.h"

namespace machine {

namespace {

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

Core::Core(Memory::Layout memory, Processor processor)
    : processor_(processor), memory_(memory), ports_(clock_)
{
    cpu_reset();
}

Core::~Core() = default;

// Only the processor: the board's chips keep their state through a reset pulse, which the shutdown-code resume
// relies on (the BIOS start reprograms them when it boots afresh).
void Core::cpu_reset()
{
    cpu_.reset();
    cpu_.set_v86(processor_.v86);
    set_cr0(0);
}

void Core::reset_processor()
{
    ++processor_resets_;
    throw CpuReset{};
}

std::optional<CodeAddress> Core::resume_after_reset()
{
    cpu_reset();
    return firmware_resume ? firmware_resume() : std::nullopt;
}

void Core::set_cr0(std::uint32_t value)
{
    cpu_.cr0_ = value;
    price_memory();
}

// Accesses are cheap only while both the processor's cache (CR0) and the board's are on.
void Core::price_memory()
{
    charge_pending(); // what was spent so far is priced at the old cache state
    const bool cached = cpu_.cache_enabled() && (!board_cache_on || board_cache_on());
    memory_.set_access_cost(cached ? kMemoryCostCached : kMemoryCostUncached);
}

void Core::charge_pending()
{
    if (const Nanos c = memory_.take_pending_cost()) clock_.advance_quietly(c);
}

void Core::deliver_interrupts()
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

void Core::pump_host_keys()
{
    if (!host_keys_.empty() && take_host_keys) take_host_keys(host_keys_);
}

void Core::poll()
{
    pump_host_keys();
    charge_pending();
    deliver_interrupts();
    if (clock_.now() >= deadline_ && link_) link_->deadline_reached();
}

std::uint8_t Core::in8(std::uint16_t port)
{
    ++activity_;
    clock_.advance_quietly(kPortAccessCost);
    const std::uint8_t v = ports_.in8(port);
    poll();
    return v;
}

void Core::out8(std::uint16_t port, std::uint8_t value)
{
    ++activity_;
    clock_.advance_quietly(kPortAccessCost);
    ports_.out8(port, value);
    poll();
}

std::uint16_t Core::in16(std::uint16_t port)
{
    ++activity_;
    clock_.advance_quietly(kPortAccessCost);
    const std::uint16_t v = ports_.in16(port);
    poll();
    return v;
}

void Core::out16(std::uint16_t port, std::uint16_t value)
{
    ++activity_;
    clock_.advance_quietly(kPortAccessCost);
    ports_.out16(port, value);
    poll();
}

void Core::in16_string(std::uint16_t port, std::uint16_t seg, std::uint16_t off, std::uint16_t words)
{
    ++activity_;
    clock_.advance_quietly(kPortAccessCost * words);
    string_bytes_.resize(2u * words);
    ports_.in16_string(port, string_bytes_);
    // A string that runs past the end of the segment goes on at its offset 0.
    const std::size_t first = std::min<std::size_t>(string_bytes_.size(), 0x10000u - off);
    memory_.write_block(memory_.real(seg, off), std::span<const std::uint8_t>(string_bytes_).first(first));
    if (first < string_bytes_.size())
        memory_.write_block(memory_.real(seg, 0), std::span<const std::uint8_t>(string_bytes_).subspan(first));
    poll();
}

void Core::out16_string(std::uint16_t port, std::uint16_t seg, std::uint16_t off, std::uint16_t words)
{
    ++activity_;
    clock_.advance_quietly(kPortAccessCost * words);
    string_bytes_.resize(2u * words);
    const std::size_t first = std::min<std::size_t>(string_bytes_.size(), 0x10000u - off);
    memory_.read_block(memory_.real(seg, off), std::span<std::uint8_t>(string_bytes_).first(first));
    if (first < string_bytes_.size())
        memory_.read_block(memory_.real(seg, 0), std::span<std::uint8_t>(string_bytes_).subspan(first));
    ports_.out16_string(port, string_bytes_);
    poll();
}

CodeAddress Core::vector(std::uint8_t number) const
{
    const std::uint32_t a = number * 4u;
    const auto w = [&](std::uint32_t at) {
        return static_cast<std::uint16_t>(memory_.peek(at) | memory_.peek(at + 1) << 8);
    };
    return CodeAddress{w(a + 2), w(a)};
}

void Core::set_vector(std::uint8_t number, CodeAddress at)
{
    const std::uint32_t a = number * 4u;
    memory_.write16(a, at.offset);
    memory_.write16(a + 2, at.segment);
}

void Core::interrupt(std::uint8_t number, Registers& regs)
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

void Core::call(CodeAddress at, Registers& regs, std::string_view caller)
{
    code_.call(at, regs, caller);
}

std::uint16_t Core::read16(std::uint16_t seg, std::uint16_t off)
{
    // A word at offset FFFFh takes its high byte from offset 0 of the same segment, and one at the top of the
    // first megabyte with the A20 gate closed from address 0: two byte cycles. Any other is one word cycle.
    const std::uint32_t at = memory_.real(seg, off);
    if (off != 0xFFFF && memory_.real(seg, static_cast<std::uint16_t>(off + 1)) == at + 1) return memory_.read16(at);
    const std::uint8_t lo = read8(seg, off);
    return static_cast<std::uint16_t>(lo | read8(seg, static_cast<std::uint16_t>(off + 1)) << 8);
}

void Core::write16(std::uint16_t seg, std::uint16_t off, std::uint16_t v)
{
    const std::uint32_t at = memory_.real(seg, off);
    if (off != 0xFFFF && memory_.real(seg, static_cast<std::uint16_t>(off + 1)) == at + 1) {
        memory_.write16(at, v);
        return;
    }
    write8(seg, off, static_cast<std::uint8_t>(v));
    write8(seg, static_cast<std::uint16_t>(off + 1), static_cast<std::uint8_t>(v >> 8));
}

void Core::wait_until(Nanos target)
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

void Core::pass_time_to(Nanos target)
{
    charge_pending();
    while (clock_.step_to(target)) deliver_interrupts();
    deliver_interrupts();
}

void Core::wait(Nanos duration)
{
    wait_until(clock_.now() + duration);
}

void Core::timed_wait(Nanos duration)
{
    charge_pending();
    const Nanos target = clock_.now() + duration;
    if (!link_ || !link_->pace_wait(target)) return wait_until(target);
    if (clock_.now() >= deadline_) link_->deadline_reached();
}

Nanos Core::loop_iteration_time() const
{
    return processor_.loop_clocks * 1000ull / std::max(1u, processor_.mhz);
}

void Core::busy_loop(std::uint64_t iterations)
{
    // Priced as a whole, so a loop's time does not lose the fraction of a nanosecond each iteration has.
    wait(iterations * processor_.loop_clocks * 1000ull / std::max(1u, processor_.mhz));
}

void Core::halt()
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

void Core::idle()
{
    charge_pending();
    deliver_interrupts();
    if (!link_) throw MachineFault("the program waits for input and no host is attached");
    link_->idle();
    // Keys the host pressed meanwhile reach the keyboard before the program looks again; the deadline is the
    // host's to act on at the next wait, not here.
    pump_host_keys();
    charge_pending();
    deliver_interrupts();
}

void Core::hang()
{
    cpu_.cli();
    for (;;) idle();
}

} // namespace machine
