#include "machine/devices/cmos_rtc.h"

namespace machine {

CmosRtc::CmosRtc(Clock& clock, const Profile& profile) : clock_(clock), start_(profile.clock) {}

void CmosRtc::reset() { index_ = 0; }

std::uint8_t CmosRtc::in8(std::uint16_t port)
{
    return port == 0x71 ? ram_[index_ & 0x7F] : 0xFF;
}

void CmosRtc::out8(std::uint16_t port, std::uint8_t value)
{
    if (port == 0x70) index_ = value & 0x7F;
    else ram_[index_ & 0x7F] = value;
}

std::uint8_t CmosRtc::byte(int index) const { return ram_[static_cast<std::size_t>(index & 0x7F)]; }
void CmosRtc::set_byte(int index, std::uint8_t value) { ram_[static_cast<std::size_t>(index & 0x7F)] = value; }
void CmosRtc::load(const std::filesystem::path&) {}
void CmosRtc::save(const std::filesystem::path&) const {}

} // namespace machine
