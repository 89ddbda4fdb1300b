#include "machine/devices/controller_registers.h"

namespace machine {

void ControllerRegisters::reset()
{
    index_ = 0;
    registers_.fill(0x00);
    registers_[kCacheControl] = kCacheControlAtPowerOn;
    if (cache_changed) cache_changed();
}

std::uint8_t ControllerRegisters::in8(std::uint16_t port)
{
    return port == kIndexPort ? index_ : registers_[index_];
}

void ControllerRegisters::out8(std::uint16_t port, std::uint8_t value)
{
    if (port == kIndexPort) {
        index_ = value;
        return;
    }
    registers_[index_] = value;
    if (index_ == kCacheControl && cache_changed) cache_changed();
}

} // namespace machine
