#include "machine/devices/system_port_b.h"

namespace machine {

SystemPortB::SystemPortB(const Clock& clock) : clock_(clock) {}
void SystemPortB::reset() { latch_ = 0; }
std::uint8_t SystemPortB::in8(std::uint16_t) { return latch_; }
void SystemPortB::out8(std::uint16_t, std::uint8_t value) { latch_ = value; }

} // namespace machine
