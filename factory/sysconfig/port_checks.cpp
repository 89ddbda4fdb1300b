/*
 * Tests the printer port and the first serial port by sending patterns through a wrap plug and
 * comparing what comes back. The printer test works at the registers with interrupts off:
 * check_ecp_wrap saves the port's state, selects the mode, lets run_wrap_phases do the comparing
 * and restores the state whatever the result. The serial test goes through INT 14H one character
 * at a time and stops at the first failure.
 */
#include "factory/sysconfig/port_checks.h"

#include "framework/program/model_program.h"
#include "framework/sysconfig/sys_registers.h"

namespace factory {

namespace {

constexpr std::uint16_t kExtendedControl = 0x402; // from the base
// Bits 5 to 7 of the extended control register select the mode. ANDing with 1Fh clears them for
// standard mode, and 20h then selects the bidirectional one.
constexpr std::uint8_t kStandardMode = 0x1F, kBidirectional = 0x20;
constexpr std::uint32_t kSettle = 0xFFFF;

struct OutputStep {
    std::uint8_t data, control, status;
};
struct InputStep {
    std::uint8_t control, data, status;
};
// Bit 5 of the control byte sets the direction: clear in these values, so the port drives the data
// lines, and set in those of kInput. In both tables the third step repeats the first, so the lines
// must also change back.
constexpr OutputStep kOutput[] = {{0x5A, 0xC4, 0xC7}, {0xF7, 0xC5, 0x3F}, {0x5A, 0xC4, 0xC7}};
constexpr InputStep kInput[] = {{0xE5, 0xF7, 0x3F}, {0xEA, 0xAD, 0x7F}, {0xE5, 0xF7, 0x3F}};

// Four changes of the refresh bit of port 61h: a wait of a few microseconds that no CPU speed shortens. Each
// change is waited for a bounded number of polls, so a bit that never moves cannot hold the check.
void wait_refresh_toggles(machine::Machine& m)
{
    std::uint8_t last = m.in8(0x61) & 0x10;
    for (int toggle = 0; toggle < 4; ++toggle) {
        for (std::uint32_t polls = 0; polls < 0x10000 && (m.in8(0x61) & 0x10) == last; ++polls) {}
        // Flipped and not read again, so the loop waits for alternating levels even after a wait
        // that ran out.
        last ^= 0x10;
    }
}

std::uint8_t run_wrap_phases(machine::Machine& m, std::uint16_t base)
{
    for (const OutputStep& s : kOutput) {
        m.out8(base, s.data);
        m.busy_loop(kSettle);
        m.out8(static_cast<std::uint16_t>(base + 2), s.control);
        if (m.in8(static_cast<std::uint16_t>(base + 1)) != s.status) return 0xFF;
    }
    // The data register is not written in this phase. The control lines alone, led back by the
    // plug, must produce the expected data and status.
    for (const InputStep& s : kInput) {
        m.out8(static_cast<std::uint16_t>(base + 2), s.control);
        wait_refresh_toggles(m);
        const std::uint8_t data = m.in8(base);
        const std::uint8_t status = m.in8(static_cast<std::uint16_t>(base + 1));
        if (data != s.data || status != s.status) return 0xFF;
    }
    return 0;
}

machine::Registers serial_call(framework::ModelProgram& p, std::uint8_t ah, std::uint8_t al = 0)
{
    machine::Registers r = p.regs();
    r.ah = ah;
    r.al = al;
    r.dx = 0;
    p.interrupt(0x14, r);
    return r;
}

} // namespace

std::uint8_t check_ecp_wrap(framework::ModelProgram& p, std::uint16_t base)
{
    machine::Machine& m = p.machine();
    const auto ecr = static_cast<std::uint16_t>(base + kExtendedControl);
    const auto control = static_cast<std::uint16_t>(base + 2);
    const std::uint8_t kept_ecr = m.in8(ecr);
    const std::uint8_t kept_control = m.in8(control);
    std::uint8_t result = 0;
    {
        const framework::sysconfig::InterruptsOff off(p);
        m.busy_loop(kSettle);
        // Standard mode comes first, so the control and data lines have known levels before the
        // port is made bidirectional.
        m.out8(ecr, kept_ecr & kStandardMode);
        m.out8(control, 0xC4);
        m.out8(base, 0x5A);
        m.out8(ecr, static_cast<std::uint8_t>((kept_ecr & kStandardMode) | kBidirectional));
        result = run_wrap_phases(m, base);
    }
    // Reached after a mismatch too, since run_wrap_phases returns early without cleaning up. The
    // data register was not saved; it is left at 58h.
    m.out8(ecr, kept_ecr);
    m.out8(control, kept_control);
    m.out8(base, 0x58);
    return result;
}

std::uint8_t test_serial_wrap(framework::ModelProgram& p)
{
    constexpr std::uint8_t kTimeOut = 0x80, kDataReady = 0x01, kLineErrors = 0x0E;
    constexpr int kStatusPolls = 0x400;
    // FBh is 111 for 9600 bit/s, 11 for even parity, 0 for one stop bit and 11 for eight data
    // bits.
    serial_call(p, 0x00, 0xFB);
    for (std::uint8_t c = 0x20; c <= 0x7E; ++c) {
        if ((serial_call(p, 0x01, c).ah & kTimeOut) != 0) return kSerialTimeOut;
        bool ready = false;
        // Bit 0 of the line status says a character has arrived. The polls are bounded, so a
        // missing plug ends in kSerialNothing and not in an endless wait.
        for (int poll = 0; poll < kStatusPolls && !ready; ++poll) ready = (serial_call(p, 0x03).ah & kDataReady) != 0;
        if (!ready) return kSerialNothing;
        const machine::Registers got = serial_call(p, 0x02);
        if ((got.ah & kTimeOut) != 0) return kSerialTimeOut;
        // Overrun, parity and framing errors are tested before the character, so a damaged one is
        // reported as a line error and not as a different character.
        if ((got.ah & kLineErrors) != 0) return kSerialLineError;
        if (got.al != c) return kSerialDifferent;
    }
    return 0;
}

} // namespace factory
