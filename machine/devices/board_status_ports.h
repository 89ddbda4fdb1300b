// Two read-only status ports of the older boards:
//   40D1h  bits 0-2: the display type fitted (the profile's video.type_port); the other bits read 0.
//   C016h  the NMI status: bit 7 the parity-check latch and bit 6 the channel-check latch of port 61h (what
//          raised a memory or bus NMI), bit 1 the power switch's request (never set on this board yet).
// No interrupt or DMA lines.
//
// Life cycle: nothing of their own; reset() has nothing to clear.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "machine/core/device.h"
#include "machine/core/port_bus.h"

namespace machine {

class BoardStatusPorts : public PortDevice, public Device {
public:
    static constexpr std::uint16_t kDisplayTypePort = 0x40D1;
    static constexpr std::uint16_t kNmiStatusPort = 0xC016;

    explicit BoardStatusPorts(std::uint8_t display_type) : display_type_(display_type & 0x07) {}

    std::vector<PortRange> ports() const override
    {
        return {{kDisplayTypePort, kDisplayTypePort}, {kNmiStatusPort, kNmiStatusPort}};
    }
    void reset() override {}

    std::uint8_t in8(std::uint16_t port) override;
    void out8(std::uint16_t, std::uint8_t) override {}

    // Port 61h as the board reads it back, for its two NMI latches.
    std::function<std::uint8_t()> port_b;

private:
    std::uint8_t display_type_;
};

} // namespace machine
