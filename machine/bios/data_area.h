// The BIOS data area at 0040:0000, as offsets. Everything here is bytes in memory: the services and the programs
// read and write the same fields.
#pragma once

#include <cstdint>

namespace machine::bda {

inline constexpr std::uint16_t kSegment = 0x0040;
inline constexpr std::uint32_t kBase = 0x400;

inline constexpr std::uint16_t kComBase = 0x00;        // 4 words
inline constexpr std::uint16_t kLptBase = 0x08;        // 3 words
inline constexpr std::uint16_t kEquipment = 0x10;      // word
inline constexpr std::uint16_t kMemorySizeKb = 0x13;   // word
inline constexpr std::uint16_t kKeyboardFlags1 = 0x17; // shift, ctrl, alt, locks, insert
inline constexpr std::uint16_t kKeyboardFlags2 = 0x18; // keys held, pause, sysreq held
inline constexpr std::uint16_t kAltKeypad = 0x19;
inline constexpr std::uint16_t kKeyBufferHead = 0x1A;  // word, offset from 40:0
inline constexpr std::uint16_t kKeyBufferTail = 0x1C;  // word
inline constexpr std::uint16_t kKeyBuffer = 0x1E;      // 16 words
inline constexpr std::uint16_t kFloppyRecalibrate = 0x3E;
inline constexpr std::uint16_t kFloppyMotor = 0x3F;
inline constexpr std::uint16_t kFloppyMotorTimeout = 0x40;
inline constexpr std::uint16_t kFloppyStatus = 0x41;
inline constexpr std::uint16_t kFloppyControllerStatus = 0x42; // 7 bytes
inline constexpr std::uint16_t kVideoMode = 0x49;
inline constexpr std::uint16_t kVideoColumns = 0x4A;   // word
inline constexpr std::uint16_t kVideoPageSize = 0x4C;  // word
inline constexpr std::uint16_t kVideoPageOffset = 0x4E; // word
inline constexpr std::uint16_t kCursorPositions = 0x50; // 8 words, column low, row high
inline constexpr std::uint16_t kCursorShape = 0x60;    // word: end line low, start line high
inline constexpr std::uint16_t kActivePage = 0x62;
inline constexpr std::uint16_t kCrtcBase = 0x63;       // word
inline constexpr std::uint16_t kCrtModeSelect = 0x65;
inline constexpr std::uint16_t kCrtPalette = 0x66;
inline constexpr std::uint16_t kResumePointer = 0x67;  // far pointer, offset first
inline constexpr std::uint16_t kTickCount = 0x6C;      // dword
inline constexpr std::uint16_t kMidnightFlag = 0x70;
inline constexpr std::uint16_t kBreakFlag = 0x71;      // bit 7 set by Ctrl+Break
inline constexpr std::uint16_t kResetFlag = 0x72;      // word: 1234h = warm start
inline constexpr std::uint16_t kHardDiskStatus = 0x74;
inline constexpr std::uint16_t kHardDiskCount = 0x75;
inline constexpr std::uint16_t kHardDiskControl = 0x76;
inline constexpr std::uint16_t kLptTimeouts = 0x78;    // 3 bytes
inline constexpr std::uint16_t kComTimeouts = 0x7C;    // 4 bytes
inline constexpr std::uint16_t kKeyBufferStart = 0x80; // word
inline constexpr std::uint16_t kKeyBufferEnd = 0x82;   // word
inline constexpr std::uint16_t kVideoRowsMinusOne = 0x84;
inline constexpr std::uint16_t kCharacterHeight = 0x85; // word
inline constexpr std::uint16_t kFloppyDataRate = 0x8B;
inline constexpr std::uint16_t kFloppyMediaState = 0x90; // 4 bytes
inline constexpr std::uint16_t kFloppyTrack = 0x94;      // 2 bytes
inline constexpr std::uint16_t kKeyboardFlags3 = 0x96;
inline constexpr std::uint16_t kKeyboardLeds = 0x97;

inline constexpr std::uint32_t kTicksADay = 0x1800B0;

} // namespace machine::bda
