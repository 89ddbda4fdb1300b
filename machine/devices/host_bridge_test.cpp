#include "machine/devices/host_bridge.h"

#include <gtest/gtest.h>

namespace machine {
namespace {

using Fn = Profile::Firmware::PciFunction;

TEST(HostBridge, TheL2EnableIsReadFromTheFittedBridgeOnly)
{
    const Fn bridge{.device = 2, .vendor_id = HostBridge::kVendorId, .device_id = HostBridge::kDeviceId,
                    .registers = {{HostBridge::kCacheControl, 0x20}}};
    const Fn other{.device = 1, .vendor_id = HostBridge::kVendorId, .device_id = 0x0606,
                   .registers = {{HostBridge::kCacheControl, 0x10}}};
    EXPECT_TRUE(HostBridge::l2_on(PciBus({}))) << "a board without the bridge";
    EXPECT_TRUE(HostBridge::l2_on(PciBus({other}))) << "another function's register 80h is not the switch";

    PciBus bus({other, bridge});
    const PciBus::Location at = PciBus::location(0, 2, 0);
    EXPECT_FALSE(HostBridge::l2_on(bus));
    bus.write8(at, HostBridge::kCacheControl, 0x30);
    EXPECT_TRUE(HostBridge::l2_on(bus));
    EXPECT_TRUE(HostBridge::touches_cache(bus, at, HostBridge::kCacheControl));
    EXPECT_FALSE(HostBridge::touches_cache(bus, at, 0x81)) << "bit 4 lies in the low byte";
    EXPECT_FALSE(HostBridge::touches_cache(bus, PciBus::location(0, 1, 0), HostBridge::kCacheControl));
}

} // namespace
} // namespace machine
