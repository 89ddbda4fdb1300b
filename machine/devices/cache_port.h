// The cache controller of the older boards, reached through two ports of their own:
//   808Ch  status: reads the control register (the diagnostics read it before every switch);
//   80A4h  control: bit 2 set, the board's cache is off (the diagnostics write 04h and 00h); the other bits are
//          kept as written. A read gives the register.
// No interrupt or DMA lines; the cache line (`cache_changed`) tells the machine that what memory accesses cost
// may have changed. The refresh toggle the diagnostics wait for after a switch is port B's (61h bit 4).
//
// Life cycle: reset() at power-on: control 00h (the cache on); nothing the programs write survives a power
// cycle.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "machine/core/device.h"
#include "machine/core/port_bus.h"

namespace machine {

class CachePort : public PortDevice, public Device {
public:
    static constexpr std::uint16_t kStatusPort = 0x808C;
    static constexpr std::uint16_t kControlPort = 0x80A4;
    static constexpr std::uint8_t kCacheOff = 0x04; // bit 2 of the control register

    CachePort() { reset(); }

    std::vector<PortRange> ports() const override { return {{kStatusPort, kStatusPort}, {kControlPort, kControlPort}}; }
    void reset() override;

    std::uint8_t in8(std::uint16_t port) override;
    void out8(std::uint16_t port, std::uint8_t value) override;

    std::uint8_t control() const { return control_; }
    bool cache_on() const { return (control_ & kCacheOff) == 0; }

    std::function<void()> cache_changed; // the control register was written

private:
    std::uint8_t control_ = 0;
};

} // namespace machine
