// The system controller's second register file on the older boards: 256 byte registers behind the index port
// EEh and the data port EFh (a read of EEh gives the index back; the index stays until it is written again).
// A word output to EEh writes the index from its low byte and the register from its high byte, as the
// diagnostics switch the cache in one instruction.
//
// Register B5h is the board's cache control: bit 7 set, the board's cache is on (the diagnostics write C0h and
// 80h to switch it on, 00h and 7Fh to switch it off). The other registers are plain bytes. No interrupt or DMA
// lines; the cache-control line (`cache_changed`) tells the machine that what memory accesses cost may have
// changed.
//
// Life cycle: reset() at power-on: B5h = C0h (the cache on, as a shipped board runs), everything else 00h;
// nothing the programs write survives a power cycle.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "machine/core/device.h"
#include "machine/core/port_bus.h"

namespace machine {

class ControllerRegisters : public PortDevice, public Device {
public:
    static constexpr std::uint16_t kIndexPort = 0xEE;
    static constexpr std::uint16_t kDataPort = 0xEF;
    static constexpr std::uint8_t kCacheControl = 0xB5;
    static constexpr std::uint8_t kCacheOn = 0x80; // bit 7 of the cache control
    static constexpr std::uint8_t kCacheControlAtPowerOn = 0xC0;

    ControllerRegisters() { reset(); }

    std::vector<PortRange> ports() const override { return {{kIndexPort, kDataPort}}; }
    void reset() override;

    std::uint8_t in8(std::uint16_t port) override;
    void out8(std::uint16_t port, std::uint8_t value) override;

    std::uint8_t value(std::uint8_t index) const { return registers_[index]; }
    bool cache_on() const { return (registers_[kCacheControl] & kCacheOn) != 0; }

    std::function<void()> cache_changed; // the cache control was written

private:
    std::uint8_t index_ = 0; // the register EFh reaches
    std::array<std::uint8_t, 256> registers_{};
};

} // namespace machine
