// The parallel printer port: data 378h, status 379h, control 37Ah (and the ECP registers at 778h-77Ah), with the
// printer on the cable (absent, off line, out of paper, or ready and printing into a capture file) or the
// printer wrap plug that loops data and control lines back to the status lines.
#pragma once

#include <cstdint>
#include <functional>

#include "machine/core/port_bus.h"
#include "machine/profile/profile.h"

namespace machine {

class ParallelPort : public PortDevice {
public:
    explicit ParallelPort(const Profile& profile);

    void reset();

    std::uint8_t in8(std::uint16_t port) override;
    void out8(std::uint16_t port, std::uint8_t value) override;

    std::function<void(bool level)> irq7;
};

} // namespace machine
