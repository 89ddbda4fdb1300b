/*
 * Stores the byte that both ports read back before calling cache_changed, so the listener sees the
 * new state.
 */
#include "machine/devices/cache_port.h"

namespace machine {

void CachePort::reset()
{
    control_ = 0x00;
    if (cache_changed) cache_changed();
}

std::uint8_t CachePort::in8(std::uint16_t) { return control_; }

void CachePort::out8(std::uint16_t port, std::uint8_t value)
{
    if (port != kControlPort) return;
    control_ = value;
    if (cache_changed) cache_changed();
}

} // namespace machine
