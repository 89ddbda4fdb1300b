#include "machine/core/port_bus.h"

#include <cstdio>
#include <stdexcept>

namespace machine {

std::uint16_t PortDevice::in16(std::uint16_t port)
{
    const std::uint8_t lo = in8(port);
    return static_cast<std::uint16_t>(lo | in8(static_cast<std::uint16_t>(port + 1)) << 8);
}

void PortDevice::out16(std::uint16_t port, std::uint16_t value)
{
    out8(port, static_cast<std::uint8_t>(value));
    out8(static_cast<std::uint16_t>(port + 1), static_cast<std::uint8_t>(value >> 8));
}

PortBus::PortBus(const Clock& clock) : clock_(clock) {}

void PortBus::claim(std::uint16_t first, std::uint16_t last, PortDevice* device)
{
    for (unsigned p = first; p <= last; ++p) {
        if (owners_[p] && owners_[p] != device) {
            char msg[64];
            std::snprintf(msg, sizeof msg, "port %04Xh is claimed by two devices", p);
            throw std::logic_error(msg);
        }
    }
    for (unsigned p = first; p <= last; ++p) owners_[p] = device;
}

void PortBus::release(std::uint16_t first, std::uint16_t last)
{
    for (unsigned p = first; p <= last; ++p) owners_[p] = nullptr;
}

std::uint8_t PortBus::in8(std::uint16_t port)
{
    PortDevice* d = owners_[port];
    const std::uint8_t v = d ? d->in8(port) : 0xFF;
    if (tracing_) record(port, v, false, 8);
    return v;
}

void PortBus::out8(std::uint16_t port, std::uint8_t value)
{
    if (tracing_) record(port, value, true, 8);
    if (PortDevice* d = owners_[port]) d->out8(port, value);
}

std::uint16_t PortBus::in16(std::uint16_t port)
{
    PortDevice* d = owners_[port];
    const std::uint16_t v = d ? d->in16(port) : 0xFFFF;
    if (tracing_) record(port, v, false, 16);
    return v;
}

void PortBus::out16(std::uint16_t port, std::uint16_t value)
{
    if (tracing_) record(port, value, true, 16);
    if (PortDevice* d = owners_[port]) d->out16(port, value);
}

} // namespace machine
