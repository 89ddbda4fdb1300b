#include "machine/devices/lpt.h"

namespace machine {

ParallelPort::ParallelPort(const Profile&) {}
void ParallelPort::reset() {}
std::uint8_t ParallelPort::in8(std::uint16_t) { return 0xFF; }
void ParallelPort::out8(std::uint16_t, std::uint8_t) {}

} // namespace machine
