// The maker's system registers: 256 byte registers of the board's system controller that the firmware and the
// diagnostics read for what the board is (the model variant in register DAh bits 0-1, model flags in others)
// and set for a few board functions.
//
// Ports: E4h the index (a write selects a register; a read gives the index back), E5h the data of the selected
// register (read or written whole). The index stays until it is written again. No interrupt or DMA lines.
//
// Register E0h bit 4 is a status the board drives: set while its cache memory is not connected (the profile's
// "cache.disconnected" fault), whatever was written there.
//
// Life cycle: `reset()` at power-on loads the profile's [system_registers] values; nothing the programs write
// survives a power cycle.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "machine/core/device.h"
#include "machine/core/port_bus.h"
#include "machine/profile/profile.h"

namespace machine {

class SystemRegisters : public PortDevice, public Device {
public:
    static constexpr std::uint16_t kIndexPort = 0xE4;
    static constexpr std::uint16_t kDataPort = 0xE5;
    static constexpr std::uint8_t kModelVariant = 0xDA; // bits 0-1
    static constexpr std::uint8_t kBoardStatus = 0xE0;
    static constexpr std::uint8_t kCacheDisconnected = 0x10; // in the board status

    explicit SystemRegisters(const Profile& profile);

    std::vector<PortRange> ports() const override { return {{kIndexPort, kDataPort}}; }
    void reset() override;

    std::uint8_t in8(std::uint16_t port) override;
    void out8(std::uint16_t port, std::uint8_t value) override;

    std::uint8_t value(std::uint8_t index) const { return registers_[index]; }

private:
    const Profile& profile_;
    bool cache_disconnected_ = false;
    std::uint8_t index_ = 0;                  // the register E5h reaches
    std::array<std::uint8_t, 256> registers_{};
};

} // namespace machine
