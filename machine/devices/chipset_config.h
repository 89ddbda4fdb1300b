// The chipset's configuration registers: 256 byte registers behind an index/data pair, 1882h the index and 1883h
// the data of the indexed register. The system controller routes the pair to the chipset only while its register
// A0h holds 18h (the `selected` line, wired by the machine); otherwise the data port floats (reads FFh, takes
// nothing), while the index still latches.
//
// Registers the board uses: 23h bit 0, the boot ROM's chip select; 13h, the decode of segment EE00h (00h: to the
// chip select; anything else: nowhere); 20h, the cache control, bits 0-1 the board's cache mode (00: the cache
// is off). The rest are plain register bytes. No interrupt or DMA lines; the cache-control line
// (`cache_changed`) tells the machine that what memory accesses cost may have changed.
//
// Life cycle: reset() at power-on: the power-on values (13h = 30h, 20h = 03h, everything else 00h); nothing the
// programs write survives a power cycle.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "machine/core/device.h"
#include "machine/core/port_bus.h"

namespace machine {

class ChipsetConfig : public PortDevice, public Device {
public:
    static constexpr std::uint16_t kIndexPort = 0x1882;
    static constexpr std::uint16_t kDataPort = 0x1883;
    static constexpr std::uint8_t kBootRomSelect = 0x23; // bit 0
    static constexpr std::uint8_t kSegmentEE00Decode = 0x13;
    static constexpr std::uint8_t kEE00DecodeAtPowerOn = 0x30;
    static constexpr std::uint8_t kCacheControl = 0x20;
    static constexpr std::uint8_t kCacheControlAtPowerOn = 0x03;

    ChipsetConfig() { reset(); }

    std::vector<PortRange> ports() const override { return {{kIndexPort, kDataPort}}; }
    void reset() override;

    std::uint8_t in8(std::uint16_t port) override;
    void out8(std::uint16_t port, std::uint8_t value) override;

    std::uint8_t value(std::uint8_t index) const { return registers_[index]; }
    bool boot_rom_decoded() const
    {
        return (registers_[kBootRomSelect] & 0x01) && registers_[kSegmentEE00Decode] == 0x00;
    }

    bool cache_on() const { return (registers_[kCacheControl] & 0x03) != 0; }

    std::function<bool()> selected; // the system controller routes the pair here
    std::function<void()> cache_changed; // the cache control was written

private:
    bool reachable() const { return !selected || selected(); }

    std::uint8_t index_ = 0;
    std::array<std::uint8_t, 256> registers_{};
};

} // namespace machine
