#include "machine/devices/host_bridge.h"

namespace machine {

bool HostBridge::l2_on(const PciBus& bus)
{
    const auto at = bus.find(kVendorId, kDeviceId, 0);
    return !at || (bus.read8(*at, kCacheControl) & kL2Enable) != 0;
}

bool HostBridge::touches_cache(const PciBus& bus, PciBus::Location at, std::uint8_t reg)
{
    return reg == kCacheControl && bus.find(kVendorId, kDeviceId, 0) == at;
}

} // namespace machine
