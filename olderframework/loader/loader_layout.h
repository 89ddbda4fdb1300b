// The loader's bytes in the data segment (from data::kLoader).
#pragma once

#include <cstdint>

namespace olderframework::loader_data {

inline constexpr std::uint16_t kFcb = 0x00;        // 37 bytes: drive, name, extension, the rest
inline constexpr std::uint16_t kExecBlock = 0x30;  // environment, tail, two FCB pointers
inline constexpr std::uint16_t kEmptyFcb = 0x40;   // 16 zero bytes, twice
inline constexpr std::uint16_t kPath = 0x60;       // "NAME.EXT", 0
inline constexpr std::uint16_t kTail = 0x70;       // the free length byte, then up to 127 bytes and CR
inline constexpr std::uint16_t kSlots = 0x100;     // the overlay-usage table: group, segment, size (dword)
inline constexpr std::uint16_t kSlotBytes = 8;
inline constexpr int kSlotCount = 6;
inline constexpr std::uint16_t kSavedVectors = 0x140; // INT 22H and 23H while an image runs
inline constexpr std::uint16_t kSavedPsp = 0x148;

} // namespace olderframework::loader_data

namespace olderframework::fcb {
inline constexpr std::uint16_t kDrive = 0x00, kName = 0x01, kRecordSize = 0x0E, kFileSize = 0x10,
                               kCurrentRecord = 0x20, kRandomRecord = 0x21, kBytes = 37;
}
