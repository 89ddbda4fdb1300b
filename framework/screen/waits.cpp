#include "framework/screen/waits.h"

#include "framework/program/model_program.h"
#include "machine/bios/data_area.h"

namespace framework::screen {

namespace {

constexpr std::uint16_t kPortB = 0x61;
constexpr std::uint8_t kSpeakerOn = 0x03; // timer 2 gate and speaker data
constexpr std::uint16_t kBeepTicks = 4;
// One period of timer channel 0 at its slowest (65536 counts of 1193182 Hz).
constexpr machine::Nanos kTickPeriod = 54'925'000;

std::uint32_t tick_count(ModelProgram& p)
{
    machine::Registers r;
    r.ah = 0x00;
    p.interrupt(0x1A, r);
    return static_cast<std::uint32_t>(r.cx) << 16 | r.dx;
}

// The count starts again at 0 at midnight.
std::uint32_t ticks_since(std::uint32_t start, std::uint32_t now)
{
    return now >= start ? now - start : now + machine::bda::kTicksADay - start;
}

// HLT lets virtual time run to the next interrupt in one step, where a poll of the count would take hundreds of
// thousands; with no timer armed there is nothing to wake it, and time passes a tick's length at a time.
void sleep_to_next_interrupt(ModelProgram& p)
{
    machine::Machine& m = p.machine();
    if (m.clock().next_due() == machine::kNever) m.wait(kTickPeriod);
    else m.halt();
}

} // namespace

void scr_wait_ticks(ModelProgram& p, std::uint16_t ticks)
{
    if (ticks == 0) return;
    machine::Cpu& cpu = p.machine().cpu();
    const bool enabled = cpu.interrupts_enabled();
    // The service runs as an interrupt handler, with IF cleared: the timer interrupt that advances the count
    // must come in all the same.
    cpu.sti();
    const std::uint32_t start = tick_count(p);
    while (ticks_since(start, tick_count(p)) < ticks) sleep_to_next_interrupt(p);
    cpu.set_interrupts(enabled);
}

void scr_beep(ModelProgram& p)
{
    machine::Machine& m = p.machine();
    const std::uint8_t port_b = m.in8(kPortB);
    m.out8(kPortB, static_cast<std::uint8_t>(port_b | kSpeakerOn));
    scr_wait_ticks(p, kBeepTicks);
    m.out8(kPortB, port_b);
}

} // namespace framework::screen
