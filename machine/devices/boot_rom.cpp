/*
 * Builds a blank chip with the version text in it once, then checks the decoded callback on every
 * read.
 */
#include "machine/devices/boot_rom.h"

namespace machine {

BootRom::BootRom(const Profile& profile) : base_(window_base(profile.boot_rom.mapping))
{
    chip_.fill(0xFF);
    const std::string& v = profile.boot_rom.version;
    // Text running past the chip's end is cut: at offset FFEh only two characters fit.
    for (std::size_t i = 0; i < v.size() && profile.boot_rom.version_offset + i < chip_.size(); ++i) {
        chip_[profile.boot_rom.version_offset + i] = static_cast<std::uint8_t>(v[i]);
    }
}

std::uint32_t BootRom::window_base(Profile::BootRom::Mapping mapping)
{
    return mapping == Profile::BootRom::Mapping::PciBridge ? 0xC0000 : 0xEE000;
}

std::uint8_t BootRom::mem_read(std::uint32_t address)
{
    if (!decoded || !decoded()) return 0xFF;
    return chip_[(address - base_) % kWindowSize];
}

} // namespace machine
