// One life cycle for every chip on the board. A device says where it answers, the port ranges it decodes and
// the memory windows it claims (the machine claims them for it when the device is plugged in), and takes two
// events, which the machine walks its device list for:
//
//   reset()        the reset line, as the board drives it at power-on: every register at its power-on value.
//   power_cycle()  the power cut and back. By default the reset, which is all a chip whose state is registers
//                  has; a device that loses more without power says so in its own.
//
// What survives a power cycle is what the board keeps without power: the CMOS RAM with its clock (the battery),
// the media in the drives (diskettes and hard disk images) and what is mechanical (where a head stands), and the
// maker's setup store behind the firmware (the BIOS keeps it, not a device). System RAM, every register and every
// byte on its way is lost. A device that keeps something says so in its life cycle, at the top of its header.
#pragma once

#include <cstdint>
#include <vector>

namespace machine {

// Ports first..last, inclusive.
struct PortRange {
    std::uint16_t first = 0;
    std::uint16_t last = 0;
    friend bool operator==(const PortRange&, const PortRange&) = default;
};

// `size` bytes of the physical address space from `base`.
struct MemoryWindow {
    std::uint32_t base = 0;
    std::uint32_t size = 0;
    friend bool operator==(const MemoryWindow&, const MemoryWindow&) = default;
};

class Device {
public:
    virtual ~Device() = default;

    // Where the device answers for the whole of its life; a window the device opens and closes itself (the video
    // adapter's, at its memory map select) is not listed. A device that lists ports handles them as a PortDevice,
    // one that lists windows as a MemoryDevice.
    virtual std::vector<PortRange> ports() const { return {}; }
    virtual std::vector<MemoryWindow> windows() const { return {}; }

    virtual void reset() = 0;
    virtual void power_cycle() { reset(); }
};

} // namespace machine
