// The program's variables, as offsets from data::kVariables. They are bytes in the data segment like everything
// else the program keeps, so a restart after Ctrl+C and a foreign caller see what the program sees.
#pragma once

#include <cstdint>

namespace olderframework::vars {

inline constexpr std::uint16_t kPsp = 0x00;          // word
inline constexpr std::uint16_t kStartOption = 0x02;  // 'C' or 'S'
inline constexpr std::uint16_t kHardDisks = 0x03;
inline constexpr std::uint16_t kDisketteTable = 0x04; // the INT 1EH vector at start: offset, segment
inline constexpr std::uint16_t kDisketteSectors = 0x08; // its byte 4
inline constexpr std::uint16_t kDisketteGap = 0x09;     // its byte 7
inline constexpr std::uint16_t kVideoMode = 0x0A;       // the program's
inline constexpr std::uint16_t kStartVideoMode = 0x0B;  // the one found at start
inline constexpr std::uint16_t kMakerVideoAl = 0x0C;
inline constexpr std::uint16_t kMakerVideoDx = 0x0D;    // word
inline constexpr std::uint16_t kHighlight = 0x0F;
inline constexpr std::uint16_t kSavedVectors = 0x10;    // INT 1BH, 02H, 41H, 46H, 50H, 51H, 22H, 23H, 24H: dwords
inline constexpr std::uint16_t kFixedDiskTables = 0x40; // two 16-byte copies
inline constexpr std::uint16_t kScreenSave = 0x60;      // word: the screen-save segment
inline constexpr std::uint16_t kLoadBlock = 0x62;       // word: 0 while there is none
inline constexpr std::uint16_t kLoadBlockParagraphs = 0x64; // word
inline constexpr std::uint16_t kBreakFlag = 0x66;
inline constexpr std::uint16_t kBreakLock = 0x67;
inline constexpr std::uint16_t kTestRunning = 0x68;
inline constexpr std::uint16_t kListMode = 0x69;
inline constexpr std::uint16_t kItemCount = 0x6A;
inline constexpr std::uint16_t kItemIndex = 0x6B;
inline constexpr std::uint16_t kErrorCount = 0x6C;      // word
inline constexpr std::uint16_t kExitCode = 0x6E;        // the last loaded program's
inline constexpr std::uint16_t kAtok = 0x6F;            // the input method answered
inline constexpr std::uint16_t kNmiExpected = 0x70;     // the power-off sub-test waits for an NMI
inline constexpr std::uint16_t kWorkValid = 0x71;       // 1 while the load block and work segment stand
inline constexpr std::uint16_t kForeignRecord = 0x72;   // the foreign caller's record: offset, segment
inline constexpr std::uint16_t kRunEnded = 0x76;        // the run ended by its operator or an error, not its list
inline constexpr std::uint16_t kRunList = 0x80;         // 50 items
inline constexpr std::uint16_t kRunListItems = 50;

} // namespace olderframework::vars
