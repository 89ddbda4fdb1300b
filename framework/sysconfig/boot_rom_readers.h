// The boot ROM's version, read through whatever window the board opens onto the chip. Each form switches the
// registers that open the window, copies the 5 characters and puts every register it switched back as it found
// it, the cache state included.
#pragma once

#include <cstdint>

#include "framework/sysconfig/page_form.h"

namespace framework {
class ModelProgram;
}

namespace framework::sysconfig {

// The maker's bus bridge of the PCI form, as the program looks it up through the maker's relay.
inline constexpr std::uint16_t kBridgeVendorId = 0x4B44;
inline constexpr std::uint16_t kBridgeDeviceId = 0x0606;

// The 5 characters at image offset `field`. A window that stays closed gives what the bus floats (FFh); the PCI
// form without its bridge leaves the field as it was.
void read_boot_rom_version(ModelProgram& p, BootRomReader form, std::uint16_t field);

} // namespace framework::sysconfig
