/*
 * Serves an index port and a data port over one array of 256 bytes, which `reset` reloads from the
 * profile.
 */
#include "machine/devices/system_registers.h"

#include <algorithm>

namespace machine {

SystemRegisters::SystemRegisters(const Profile& profile) : profile_(profile)
{
    // Looked up once: a fault added to the profile after construction has no effect here.
    cache_disconnected_ = std::any_of(profile_.faults.begin(), profile_.faults.end(), [](const Fault& f) {
        return std::holds_alternative<CacheDisconnectedFault>(f);
    });
    reset();
}

void SystemRegisters::reset()
{
    index_ = 0;
    registers_ = profile_.system_registers.values;
}

std::uint8_t SystemRegisters::in8(std::uint16_t port)
{
    if (port == kIndexPort) return index_;
    // The bit is added on reading only, so the array keeps the byte as written and `value` returns
    // it without the bit.
    if (index_ == kBoardStatus && cache_disconnected_) return static_cast<std::uint8_t>(registers_[index_] | kCacheDisconnected);
    return registers_[index_];
}

void SystemRegisters::out8(std::uint16_t port, std::uint8_t value)
{
    if (port == kIndexPort) index_ = value;
    else registers_[index_] = value;
}

} // namespace machine
