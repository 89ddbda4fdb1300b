#include "machine/bios/serial_bios.h"

#include <algorithm>

#include "machine/bios/bios.h"
#include "machine/bios/data_area.h"
#include "machine/core/core.h"
#include "machine/core/registers.h"

namespace machine {

namespace {

constexpr int kPorts = 4;

// The divisors of the 1.8432 MHz clock for the rate codes 110, 150, 300, 600, 1200, 2400, 4800 and 9600 bit/s.
constexpr std::uint16_t kDivisors[8] = {0x0417, 0x0300, 0x0180, 0x00C0, 0x0060, 0x0030, 0x0018, 0x000C};

constexpr std::uint16_t kIer = 1, kLcr = 3, kMcr = 4, kLsr = 5, kMsr = 6;
constexpr std::uint8_t kLatchOpen = 0x80;
constexpr std::uint8_t kDtr = 0x01, kRts = 0x02;
constexpr std::uint8_t kDataReady = 0x01, kTransmitterEmpty = 0x20;
constexpr std::uint8_t kCts = 0x10, kDsr = 0x20;
constexpr std::uint8_t kTimedOut = 0x80;
constexpr std::uint8_t kLineErrors = 0x1E;

std::uint16_t at(std::uint16_t base, std::uint16_t reg) { return static_cast<std::uint16_t>(base + reg); }

} // namespace

SerialBios::SerialBios(Bios& bios) : bios_(bios) {}

void SerialBios::install()
{
    bios_.install_interrupt(0x14, "serial services", [this](Registers& r) { service(r); });
}

void SerialBios::service(Registers& r)
{
    Core& m = bios_.core();
    // The service runs with interrupts on, so the timer ticks on through its waits.
    m.cpu().sti();
    if (r.dx >= kPorts) return;
    const std::uint16_t base = m.read16(bda::kSegment, static_cast<std::uint16_t>(bda::kComBase + 2 * r.dx));
    if (!base) return;
    const std::uint8_t timeout = m.read8(bda::kSegment, static_cast<std::uint16_t>(bda::kComTimeouts + r.dx));
    switch (r.ah) {
    case 0x00: initialise(base, r); break;
    case 0x01: send(base, timeout, r); break;
    case 0x02: receive(base, timeout, r); break;
    case 0x03: status(base, r); break;
    default: break;
    }
}

void SerialBios::initialise(std::uint16_t base, Registers& r)
{
    Core& m = bios_.core();
    const std::uint16_t divisor = kDivisors[r.al >> 5];
    m.out8(at(base, kLcr), kLatchOpen);
    m.out8(base, static_cast<std::uint8_t>(divisor));
    m.out8(at(base, kIer), static_cast<std::uint8_t>(divisor >> 8));
    m.out8(at(base, kLcr), static_cast<std::uint8_t>(r.al & 0x1F));
    m.out8(at(base, kIer), 0);
    m.out8(at(base, kMcr), static_cast<std::uint8_t>(m.in8(at(base, kMcr)) | kDtr | kRts));
    status(base, r);
}

void SerialBios::send(std::uint16_t base, std::uint8_t timeout_count, Registers& r)
{
    Core& m = bios_.core();
    m.out8(at(base, kMcr), kDtr | kRts);
    std::uint8_t last = 0;
    if (!wait_for(at(base, kMsr), kDsr | kCts, timeout_count, last) ||
        !wait_for(at(base, kLsr), kTransmitterEmpty, timeout_count, last)) {
        r.ah = static_cast<std::uint8_t>(last | kTimedOut);
        return;
    }
    m.out8(base, r.al);
    r.ah = last;
}

void SerialBios::receive(std::uint16_t base, std::uint8_t timeout_count, Registers& r)
{
    Core& m = bios_.core();
    m.out8(at(base, kMcr), kDtr);
    std::uint8_t last = 0;
    if (!wait_for(at(base, kMsr), kDsr, timeout_count, last) ||
        !wait_for(at(base, kLsr), kDataReady, timeout_count, last)) {
        r.ah = static_cast<std::uint8_t>(last | kTimedOut);
        return;
    }
    r.ah = static_cast<std::uint8_t>(last & kLineErrors);
    r.al = m.in8(base);
}

void SerialBios::status(std::uint16_t base, Registers& r)
{
    Core& m = bios_.core();
    r.ah = m.in8(at(base, kLsr));
    r.al = m.in8(at(base, kMsr));
}

bool SerialBios::wait_for(std::uint16_t port, std::uint8_t bits, std::uint8_t timeout_count, std::uint8_t& last)
{
    Core& m = bios_.core();
    // The count runs down to zero before it is tested, so 0 waits the longest, 256 units.
    const unsigned units = timeout_count ? timeout_count : 256u;
    const Nanos deadline = m.clock().now() + units * kTimeoutUnit;
    for (;;) {
        last = m.in8(port);
        if ((last & bits) == bits) return true;
        const Nanos now = m.clock().now();
        if (now >= deadline) return false;
        m.wait(std::min(kStatusPoll, deadline - now));
    }
}

} // namespace machine
