// The maker's PCI host bridge and its second-level cache: a PCI function the profile fits as a [[firmware.pci]]
// function with these identifiers, reached through the maker's PCI relay like every other function.
//
// Configuration dword 80h is the cache control: bit 4 set, the L2 cache is on; its other bits and byte 8Ch (the
// cache's timing, 03h as the diagnostics set it) are plain bytes to the model. The machine prices memory
// accesses by the bit (`l2_on`); a board without the bridge has no such switch, and its cache is not held off
// by one. Its contents are the PCI bus's: back to the profile's at every start of the firmware.
#pragma once

#include <cstdint>

#include "machine/devices/pci.h"

namespace machine {

struct HostBridge {
    static constexpr std::uint16_t kVendorId = 0x4B44;
    static constexpr std::uint16_t kDeviceId = 0x0604;
    static constexpr std::uint8_t kCacheControl = 0x80; // dword
    static constexpr std::uint8_t kL2Enable = 0x10;     // in the low byte of the cache control

    // True unless a fitted bridge has its L2 cache switched off.
    static bool l2_on(const PciBus& bus);
    // A write to the bridge's cache control (the PCI bus's `config_written` line).
    static bool touches_cache(const PciBus& bus, PciBus::Location at, std::uint8_t reg);
};

} // namespace machine
