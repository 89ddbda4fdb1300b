// System control port B at 61h: the speaker gate and data (to PIT counter 2 and the speaker), the refresh
// toggle that programs time short delays with, counter 2's output, and the NMI sources (parity, I/O check).
#pragma once

#include <cstdint>
#include <functional>

#include "machine/core/clock.h"
#include "machine/core/port_bus.h"

namespace machine {

class SystemPortB : public PortDevice {
public:
    explicit SystemPortB(const Clock& clock);

    void reset();

    std::uint8_t in8(std::uint16_t port) override;
    void out8(std::uint16_t port, std::uint8_t value) override;

    std::function<void(bool)> gate2;        // bit 0
    std::function<void(bool)> speaker_data; // bit 1
    std::function<bool()> out2;             // read back at bit 5

private:
    const Clock& clock_;
    std::uint8_t latch_ = 0;
};

} // namespace machine
