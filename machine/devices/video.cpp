#include "machine/devices/video.h"

namespace machine {

Video::Video(Memory&, const Profile&) {}
void Video::reset() {}
std::uint8_t Video::in8(std::uint16_t) { return 0xFF; }
void Video::out8(std::uint16_t, std::uint8_t) {}

} // namespace machine
