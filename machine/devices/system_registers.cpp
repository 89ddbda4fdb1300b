#include "machine/devices/system_registers.h"

namespace machine {

SystemRegisters::SystemRegisters(const Profile& profile) : profile_(profile) { reset(); }

void SystemRegisters::reset()
{
    index_ = 0;
    registers_ = profile_.system_registers.values;
}

std::uint8_t SystemRegisters::in8(std::uint16_t port)
{
    return port == kIndexPort ? index_ : registers_[index_];
}

void SystemRegisters::out8(std::uint16_t port, std::uint8_t value)
{
    if (port == kIndexPort) index_ = value;
    else registers_[index_] = value;
}

} // namespace machine
