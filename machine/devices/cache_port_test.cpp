#include "machine/devices/cache_port.h"

#include <gtest/gtest.h>

#include "machine/assembly/machine.h"

namespace machine {
namespace {

// Through the machine's ports: bit 2 of the control register holds the board's cache off, until power-on.
TEST(CachePort, ControlBitTwoHoldsTheCacheOffUntilPowerOn)
{
    Machine m{Profile{}};
    int changes = 0;
    m.cache_port().cache_changed = [&changes] { ++changes; };
    EXPECT_EQ(m.in8(CachePort::kStatusPort), 0x00);
    m.out8(CachePort::kControlPort, 0x0B);
    EXPECT_TRUE(m.cache_port().cache_on()) << "bits other than 2 leave the cache on";
    m.out8(CachePort::kControlPort, CachePort::kCacheOff);
    EXPECT_FALSE(m.cache_port().cache_on());
    EXPECT_EQ(m.in8(CachePort::kStatusPort), CachePort::kCacheOff);
    EXPECT_EQ(changes, 2);
    m.power_cycle();
    EXPECT_TRUE(m.cache_port().cache_on());
}

} // namespace
} // namespace machine
