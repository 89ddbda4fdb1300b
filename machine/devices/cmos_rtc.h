// The CMOS memory and real-time clock: 128 bytes behind index port 70h and data port 71h.
//
// The clock keeps BCD time and date from the profile's start moment plus virtual time; status registers A-D;
// the checksum over 10h-2Dh at 2Eh/2Fh; the shutdown code at 0Fh that the BIOS start reads after a processor
// reset. Bit 7 of the index port masks NMI. Contents survive a power cycle (and are kept in the work folder).
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>

#include "machine/core/clock.h"
#include "machine/core/port_bus.h"
#include "machine/profile/profile.h"

namespace machine {

class CmosRtc : public PortDevice {
public:
    CmosRtc(Clock& clock, const Profile& profile);

    // Power-on: the index and the interrupt flags; the battery-backed bytes stay.
    void reset();

    std::uint8_t in8(std::uint16_t port) override;
    void out8(std::uint16_t port, std::uint8_t value) override;

    // Battery-backed bytes as the board's own firmware reads them (no port cycles, no time).
    std::uint8_t byte(int index) const;
    void set_byte(int index, std::uint8_t value);

    // Kept in the work folder between runs; a missing file is a new battery.
    void load(const std::filesystem::path& file);
    void save(const std::filesystem::path& file) const;

    std::function<void(bool level)> irq8;
    std::function<void(bool masked)> nmi_mask;

private:
    Clock& clock_;
    Profile::Clock start_;
    std::array<std::uint8_t, 128> ram_{};
    std::uint8_t index_ = 0;
};

} // namespace machine
