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

void PortDevice::in16_string(std::uint16_t port, std::span<std::uint8_t> out)
{
    for (std::size_t i = 0; i + 1 < out.size(); i += 2) {
        const std::uint16_t v = in16(port);
        out[i] = static_cast<std::uint8_t>(v);
        out[i + 1] = static_cast<std::uint8_t>(v >> 8);
    }
}

void PortDevice::out16_string(std::uint16_t port, std::span<const std::uint8_t> data)
{
    for (std::size_t i = 0; i + 1 < data.size(); i += 2)
        out16(port, static_cast<std::uint16_t>(data[i] | data[i + 1] << 8));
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

void PortBus::in16_string(std::uint16_t port, std::span<std::uint8_t> out)
{
    PortDevice* d = owners_[port];
    if (tracing_ || !d) {
        for (std::size_t i = 0; i + 1 < out.size(); i += 2) {
            const std::uint16_t v = in16(port);
            out[i] = static_cast<std::uint8_t>(v);
            out[i + 1] = static_cast<std::uint8_t>(v >> 8);
        }
        return;
    }
    d->in16_string(port, out);
}

void PortBus::out16_string(std::uint16_t port, std::span<const std::uint8_t> data)
{
    PortDevice* d = owners_[port];
    if (tracing_ || !d) {
        for (std::size_t i = 0; i + 1 < data.size(); i += 2) out16(port, static_cast<std::uint16_t>(data[i] | data[i + 1] << 8));
        return;
    }
    d->out16_string(port, data);
}

} // namespace machine
