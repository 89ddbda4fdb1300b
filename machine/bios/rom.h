// The system ROM at F0000h-FFFFFh: where the identity bytes and the firmware's tables lie.
#pragma once

#include <cstdint>
#include <vector>

#include "machine/profile/profile.h"

namespace machine::rom {

inline constexpr std::uint32_t kBase = 0xF0000;
inline constexpr std::uint32_t kSize = 0x10000;

// Offsets in segment F000h.
inline constexpr std::uint16_t kSetupPointer = 0xE020;    // far pointer to the setup program
inline constexpr std::uint16_t kSetupEntry = 0xE05E;      // the setup program's direct entry
inline constexpr std::uint16_t kCpuType = 0xE216;         // processor type in the high nibble
inline constexpr std::uint16_t kSetupProgram = 0xE300;    // where the setup pointer leads
inline constexpr std::uint16_t kConfigTable = 0xE6F5;     // INT 15H AH=C0h answers ES:BX = F000:E6F5
inline constexpr std::uint16_t kMakerInfoBlock = 0xE720;  // the maker's information block
inline constexpr std::uint16_t kVersionText = 0xE008;     // FE00:0008, five characters "V1.30"
inline constexpr std::uint16_t kFixedDiskTables = 0xE401; // the 16-byte tables of drives 80h and 81h, in a row
inline constexpr std::uint16_t kDiskEntry = 0x7100;       // the disk service's ROM entry, for direct far calls
inline constexpr std::uint16_t kResetVector = 0xFFF0;
inline constexpr std::uint16_t kMachineId = 0xFFFA;       // FFFF:000A
inline constexpr std::uint16_t kModelByte = 0xFFFE;       // FFFF:000E
// The first offset the firmware's native handlers are placed at, and where they must stop.
inline constexpr std::uint16_t kCodeStart = 0x1000;
inline constexpr std::uint16_t kCodeEnd = 0xE000;

// Offsets in the configuration table and the information block.
inline constexpr std::uint16_t kConfigMakerName = 0x0A; // 7 bytes
inline constexpr std::uint16_t kConfigInfoOffset = 0x11; // word: offset of the information block
inline constexpr std::uint16_t kInfoMarket = 0x12;       // low nibble: 8 = domestic model
inline constexpr std::uint16_t kInfoFlags = 0x13;        // bit 0: the 2HD mode gate
inline constexpr std::uint16_t kInfo19 = 0x19;           // low nibble: PCMCIA slots
inline constexpr std::uint16_t kInfo1A = 0x1A;

// The 64 KB image, with every identity byte the profile gives.
std::vector<std::uint8_t> build_image(const Profile& profile);

} // namespace machine::rom
