// The boot ROM: the board's first-stage firmware chip, seen by programs through a 4 KB window in the upper memory
// area whenever the board decodes it there. Which window and which condition is the board's (the profile's
// boot_rom.mapping; the machine wires the `decoded` line to the registers that open it). While the window is not
// decoded it floats and reads FFh; writes go nowhere either way.
//
// Contents: FFh, but the version text (5 characters) at the profile's offset. No ports, no interrupt lines.
// Nothing to reset: the chip holds no state of its own.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "machine/core/device.h"
#include "machine/core/memory.h"
#include "machine/profile/profile.h"

namespace machine {

class BootRom : public MemoryDevice, public Device {
public:
    static constexpr std::uint32_t kWindowSize = 0x1000;
    // The maker's bus bridge that opens the window of the "pci_bridge" mapping: its identifiers, and the
    // configuration byte that opens the window with the value that does.
    static constexpr std::uint16_t kBridgeVendorId = 0x4B44;
    static constexpr std::uint16_t kBridgeDeviceId = 0x0606;
    static constexpr std::uint8_t kBridgeWindowRegister = 0x70;
    static constexpr std::uint8_t kBridgeWindowOpen = 0x1F;

    explicit BootRom(const Profile& profile);

    static std::uint32_t window_base(Profile::BootRom::Mapping mapping);
    std::uint32_t window_base() const { return base_; }

    std::vector<MemoryWindow> windows() const override { return {{base_, kWindowSize}}; }
    void reset() override {}

    std::uint8_t mem_read(std::uint32_t address) override;
    void mem_write(std::uint32_t, std::uint8_t) override {}

    std::function<bool()> decoded;

private:
    std::uint32_t base_;
    std::array<std::uint8_t, kWindowSize> chip_{};
};

} // namespace machine
