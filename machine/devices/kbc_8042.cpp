#include "machine/devices/kbc_8042.h"

namespace machine {

Keyboard8042::Keyboard8042(Clock&, const Profile&) {}
void Keyboard8042::reset() {}
std::uint8_t Keyboard8042::in8(std::uint16_t) { return 0xFF; }
void Keyboard8042::out8(std::uint16_t, std::uint8_t) {}
void Keyboard8042::pump(std::deque<std::uint16_t>&) {}

} // namespace machine
