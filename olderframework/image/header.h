// The program parameter header: the labelled block at the start of the data segment. Each field is an 8-byte
// label and its value bytes; the code finds the values by these offsets (of the value, after its label).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "olderframework/model/old_model.h"

namespace olderframework {

// The groups' UnitRecords in header order, and the group each belongs to.
enum class Unit : int { Rom, Ram, Kbd, Crt, Fdd, Printer, Rs232c, Hdd, Timer, Npx, Exp, Cache, Scsi, Cmt };
inline constexpr std::array<const char*, kUnitRecords> kUnitLabels = {
    "ROM     ", "RAM     ", "KBD     ", "CRT     ", "FDD     ", "PRINTER ", "RS232C  ",
    "HDD     ", "TIMMER  ", "NPX     ", "EXP     ", "CACHE   ", "SCSI    ", "CMT     "};
inline constexpr int kUnitRecordBytes = 38;

namespace header {
inline constexpr std::uint16_t kVersion = 0x0008;
inline constexpr std::uint16_t kType = 0x0018;     // the TYPE character, then "123" and four zeros
inline constexpr std::uint16_t kLoop = 0x0028;     // one per mode
inline constexpr std::uint16_t kStop = 0x0038;
inline constexpr std::uint16_t kItemCount = 0x0048; // per mode: the count and its saved copy
inline constexpr std::uint16_t kItemList = 0x0058;  // 50 items
inline constexpr std::uint16_t kLoopCount = 0x0092; // four words, four spare, the heat-run word, three spare
inline constexpr std::uint16_t kHeatRunLimit = kLoopCount + 16;
inline constexpr std::uint16_t kUnitPointers = 0x00AA; // sixteen words, by group
inline constexpr std::uint16_t kUnits = 0x00CA;        // the labels of the first UnitRecord
inline constexpr std::uint16_t kUnitsBytes = kUnitRecords * kUnitRecordBytes;
inline constexpr std::uint16_t kTable = kUnits + kUnitsBytes + 8; // four words: the four lists
inline constexpr std::uint16_t kLists = kTable + 8 + 8;          // the first list's items
inline constexpr std::uint16_t kListStride = kListItems + 8;
inline constexpr std::uint16_t kFddStartEnd = kLists + 4 * kListStride; // four start tracks, four end tracks
inline constexpr std::uint16_t kTypeFlag = kFddStartEnd + 16;           // "TYPEFLG="
inline constexpr std::uint16_t kEnd = kTypeFlag + 1;

// The value bytes of a UnitRecord.
constexpr std::uint16_t unit(Unit u) { return static_cast<std::uint16_t>(kUnits + static_cast<int>(u) * kUnitRecordBytes + 8); }
constexpr std::uint16_t list(int mode) { return static_cast<std::uint16_t>(kLists + mode * kListStride); }
} // namespace header

// Value bytes of the UnitRecords that the framework itself reads or sets.
namespace fdd {
inline constexpr std::uint16_t kDrive = 0, kLastTrack = 1, kRetry = 4, kStartTrack = 7, kEndTrack = 9,
                               kSectors = 11, kMediaCode = 13, kMediaType = 15;
}
namespace hdd {
inline constexpr std::uint16_t kDrive = 0, kRetry = 5, kFirmwareRetry = 24, kCompareDump = 25, kDetail = 26;
}

// The header's bytes as built from the model's data, and where its last fields went.
std::vector<std::uint8_t> build_header(const OldModelData& model);

} // namespace olderframework
