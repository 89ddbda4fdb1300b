#include "machine/bios/printer_bios.h"

#include <algorithm>

#include "machine/bios/bios.h"
#include "machine/bios/data_area.h"
#include "machine/core/core.h"
#include "machine/core/registers.h"

namespace machine {

namespace {

constexpr int kPrinters = 3;

// Control bytes: INIT released and the printer selected, with -STROBE asserted, or with INIT asserted.
constexpr std::uint8_t kControlIdle = 0x0C;
constexpr std::uint8_t kControlStrobe = 0x0D;
constexpr std::uint8_t kControlInit = 0x08;

constexpr std::uint8_t kNotBusy = 0x80;
constexpr std::uint8_t kTimedOut = 0x01;

// The service reports ACK and ERROR active high, where the port reads them active low.
std::uint8_t service_status(std::uint8_t port_status) { return (port_status & 0xF8) ^ 0x48; }

} // namespace

PrinterBios::PrinterBios(Bios& bios) : bios_(bios) {}

void PrinterBios::install()
{
    bios_.install_interrupt(0x17, "printer services", [this](Registers& r) { service(r); });
    // The port's reset holds INIT low; the start lets every printer of the table go.
    Core& m = bios_.core();
    for (int n = 0; n < kPrinters; ++n) {
        const std::uint16_t base = m.read16(bda::kSegment, static_cast<std::uint16_t>(bda::kLptBase + 2 * n));
        if (base) initialise(base);
    }
}

void PrinterBios::service(Registers& r)
{
    Core& m = bios_.core();
    if (r.dx >= kPrinters) return;
    const std::uint16_t base = m.read16(bda::kSegment, static_cast<std::uint16_t>(bda::kLptBase + 2 * r.dx));
    if (!base) return;
    switch (r.ah) {
    case 0x00:
        r.ah = print(base, m.read8(bda::kSegment, static_cast<std::uint16_t>(bda::kLptTimeouts + r.dx)), r.al);
        break;
    case 0x01: r.ah = initialise(base); break;
    case 0x02: r.ah = status(base); break;
    default: break;
    }
}

std::uint8_t PrinterBios::print(std::uint16_t base, std::uint8_t timeout_count, std::uint8_t byte)
{
    Core& m = bios_.core();
    m.out8(base, byte);
    // The count runs down to zero before it is tested, so 0 waits the longest, 256 units.
    const unsigned units = timeout_count ? timeout_count : 256u;
    const Nanos deadline = m.clock().now() + units * kTimeoutUnit;
    for (;;) {
        const std::uint8_t s = m.in8(static_cast<std::uint16_t>(base + 1));
        if (s & kNotBusy) break;
        const Nanos now = m.clock().now();
        if (now >= deadline) return service_status(s) | kTimedOut;
        m.wait(std::min(kBusyPoll, deadline - now));
    }
    m.out8(static_cast<std::uint16_t>(base + 2), kControlStrobe);
    m.out8(static_cast<std::uint16_t>(base + 2), kControlIdle);
    return status(base);
}

std::uint8_t PrinterBios::initialise(std::uint16_t base)
{
    Core& m = bios_.core();
    m.out8(static_cast<std::uint16_t>(base + 2), kControlInit);
    m.wait(kInitPulse);
    m.out8(static_cast<std::uint16_t>(base + 2), kControlIdle);
    return status(base);
}

std::uint8_t PrinterBios::status(std::uint16_t base)
{
    return service_status(bios_.core().in8(static_cast<std::uint16_t>(base + 1)));
}

} // namespace machine
