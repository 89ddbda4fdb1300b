// The display adapter: CRT controller and mode registers at 3B0h-3DFh, text memory at B0000h/B8000h and the
// planar graphics memory at A0000h (four planes, latches, palette), kept as the hardware has it so a graphics
// screen can be saved as a picture.
#pragma once

#include <cstdint>

#include "machine/core/memory.h"
#include "machine/core/port_bus.h"
#include "machine/profile/profile.h"

namespace machine {

class Video : public PortDevice {
public:
    Video(Memory& memory, const Profile& profile);
    Video(const Video&) = delete;
    Video& operator=(const Video&) = delete;

    void reset();

    std::uint8_t in8(std::uint16_t port) override;
    void out8(std::uint16_t port, std::uint8_t value) override;
};

} // namespace machine
