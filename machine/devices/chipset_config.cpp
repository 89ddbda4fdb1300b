/*
 * Latches an index on one port and passes the data port to that register if reachable() allows; a
 * reset or a write to the cache control, even of the same value, calls cache_changed.
 */
#include "machine/devices/chipset_config.h"

namespace machine {

void ChipsetConfig::reset()
{
    index_ = 0;
    registers_.fill(0x00);
    registers_[kSegmentEE00Decode] = kEE00DecodeAtPowerOn;
    registers_[kCacheControl] = kCacheControlAtPowerOn;
    if (cache_changed) cache_changed();
}

std::uint8_t ChipsetConfig::in8(std::uint16_t port)
{
    if (port == kIndexPort) return index_;
    return reachable() ? registers_[index_] : 0xFF;
}

void ChipsetConfig::out8(std::uint16_t port, std::uint8_t value)
{
    if (port == kIndexPort) index_ = value;
    else if (reachable()) {
        registers_[index_] = value;
        if (index_ == kCacheControl && cache_changed) cache_changed();
    }
}

} // namespace machine
