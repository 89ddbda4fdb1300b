// The PCI configuration space of the board: 256 bytes for each PCI function the profile fits, addressed by bus,
// device and function.
//
// Its door so far is the maker's BIOS relay (INT 15H AX=44FEh/44FFh); the configuration ports CF8h/CFCh open onto
// the same space once they are claimed. A location where no function sits answers as an empty slot does: reads
// give all ones and writes go nowhere. Every byte of a present function takes writes, the identifiers included
// (the maker's functions behind the relay are register files, and programs write and read back register 00h);
// finding a function goes by the identifiers it was fitted with. At every start of the firmware the contents
// are back to the profile's.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "machine/core/device.h"
#include "machine/profile/profile.h"

namespace machine {

class PciBus : public Device {
public:
    // Bus in the high byte, device x 8 + function in the low byte: BH/BL as the PCI BIOS carries them.
    using Location = std::uint16_t;

    static constexpr Location location(std::uint8_t bus, std::uint8_t device, std::uint8_t function)
    {
        return static_cast<Location>(bus << 8 | (device & 31) << 3 | (function & 7));
    }

    explicit PciBus(const std::vector<Profile::Firmware::PciFunction>& functions);

    // Power-on contents: the identifiers at 00h-03h, the profile's bytes, 0 elsewhere.
    void reset() override;

    // The location of the `index`-th function (0 first, in location order) with these identifiers.
    std::optional<Location> find(std::uint16_t vendor_id, std::uint16_t device_id, std::uint16_t index) const;
    bool present(Location at) const { return function_at(at) != nullptr; }

    // Little-endian over the bytes; a multi-byte access that runs past register FFh wraps within the function.
    std::uint8_t read8(Location at, std::uint8_t reg) const;
    std::uint16_t read16(Location at, std::uint8_t reg) const;
    std::uint32_t read32(Location at, std::uint8_t reg) const;
    void write8(Location at, std::uint8_t reg, std::uint8_t value);
    void write16(Location at, std::uint8_t reg, std::uint16_t value);
    void write32(Location at, std::uint8_t reg, std::uint32_t value);

    // A byte written to a present function, for the device model behind it.
    std::function<void(Location at, std::uint8_t reg, std::uint8_t value)> config_written;

private:
    struct Function {
        Location at = 0;
        std::uint16_t vendor_id = 0;
        std::uint16_t device_id = 0;
        std::array<std::uint8_t, 256> power_on{};
        std::array<std::uint8_t, 256> config{};
    };

    const Function* function_at(Location at) const;
    Function* function_at(Location at);

    std::vector<Function> functions_; // in location order
};

} // namespace machine
