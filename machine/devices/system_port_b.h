// System control port B at 61h: the speaker gate and data (to PIT counter 2 and the speaker), the refresh
// toggle that programs time short delays with, counter 2's output, and the NMI sources (parity, I/O check).
//
// Write: bit 0 counter 2 gate (`gate2`), bit 1 speaker data (`speaker_data`), bit 2 high clears and holds off
// the parity-check latch, bit 3 high clears and holds off the channel-check latch; bits 4-7 are not kept.
// Read: bits 0-3 as written, bit 4 the refresh toggle (it changes every 15 us of virtual time), bit 5 counter
// 2's output (`out2`), bit 6 the channel-check latch, bit 7 the parity-check latch. The latches are set by
// `raise_parity_check` and `raise_channel_check` (a memory or bus fault) while their enable bit is low; a
// healthy machine never sets them.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "machine/core/clock.h"
#include "machine/core/device.h"
#include "machine/core/port_bus.h"

namespace machine {

class SystemPortB : public PortDevice, public Device {
public:
    static constexpr Nanos kRefreshHalfPeriod = 15 * kMicrosecond;

    explicit SystemPortB(const Clock& clock);

    std::vector<PortRange> ports() const override { return {{0x61, 0x61}}; }
    void reset() override;

    std::uint8_t in8(std::uint16_t port) override;
    void out8(std::uint16_t port, std::uint8_t value) override;

    void raise_parity_check();
    void raise_channel_check();

    std::function<void(bool)> gate2;        // bit 0
    std::function<void(bool)> speaker_data; // bit 1
    std::function<bool()> out2;             // read back at bit 5

private:
    const Clock& clock_;
    std::uint8_t latch_ = 0;      // bits 0-3 as written
    bool parity_check_ = false;   // bit 7
    bool channel_check_ = false;  // bit 6
};

} // namespace machine
