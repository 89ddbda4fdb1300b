// The framework's own variables in the image (after the screen texts): the break flags, what the start-up
// found, the menu routine's parameters and the screen service's input state. Offsets from the block start.
#pragma once

#include <cstdint>

namespace framework::vars {

inline constexpr std::uint16_t kCtrlBreakFlag = 0x00;
inline constexpr std::uint16_t kSysReqFlag = 0x01;
inline constexpr std::uint16_t kSavedInt15 = 0x02;    // far pointer, offset first: where the SysReq hook goes on
inline constexpr std::uint16_t kEnvironment = 0x06;   // word: the environment segment
inline constexpr std::uint16_t kPathStart = 0x08;     // word: offset of the program path in the environment
inline constexpr std::uint16_t kNameOffset = 0x0A;    // word: offset of the file name in it
inline constexpr std::uint16_t kDirectoryLength = 0x0C; // word
inline constexpr std::uint16_t kDomesticFlag = 0x0E;  // low nibble of the maker's byte 12h (8: domestic)
inline constexpr std::uint16_t kInfoFlags = 0x0F;     // bit 0 of the maker's byte 13h
inline constexpr std::uint16_t kInfo19 = 0x10;
inline constexpr std::uint16_t kInfo1A = 0x11;
inline constexpr std::uint16_t kV86Flag = 0x12;
inline constexpr std::uint16_t kFloppyMode = 0x13;    // the mode read at start, put back at exit
inline constexpr std::uint16_t kCpuClass = 0x14;
inline constexpr std::uint16_t kSpeedText = 0x15;     // 6 characters, blank-padded
inline constexpr std::uint16_t kOwnNameIndex = 0x1B;
inline constexpr std::uint16_t kFddUtilitiesCursor = 0x1C;
inline constexpr std::uint16_t kMenuCount = 0x1D;
inline constexpr std::uint16_t kMenuCursor = 0x1E;
inline constexpr std::uint16_t kMenuFirst = 0x1F;     // word: the first item record
inline constexpr std::uint16_t kMenuMode = 0x21;
inline constexpr std::uint16_t kMenuCounter = 0x22;
inline constexpr std::uint16_t kSoundFlag = 0x23;
inline constexpr std::uint16_t kInputLeft = 0x24;     // the column the current input began at
inline constexpr std::uint16_t kMaskedEcho = 0x25;
inline constexpr std::uint16_t kRecordAttribute = 0x26;
inline constexpr std::uint16_t kWrapColumn = 0x27;
inline constexpr std::uint16_t kSavedInt50 = 0x28;    // far pointers: what the start found, put back at exit
inline constexpr std::uint16_t kSavedInt51 = 0x2C;
inline constexpr std::uint16_t kSavedFixedDiskControl = 0x30; // 40:76h as the start found it
inline constexpr std::uint16_t kModelFlag = 0x31;
inline constexpr std::uint16_t kInputBuffer = 0x40;   // 80 bytes
inline constexpr std::uint16_t kInputLength = 0x90;   // word
inline constexpr std::uint16_t kPathBuffer = 0x92;    // 128 bytes: the directory part of the program path
inline constexpr std::uint16_t kOwnKey = 0x112;       // length byte, 01h 00h
inline constexpr std::uint16_t kOwnName = 0x115;      // length byte and up to 12 characters
inline constexpr std::uint16_t kPublicInfoTable = 0x130; // word: the 14 bytes after the table's label, 0: none
// 0x132-0x17F: more of the screen service's state; 0x180-0x1FF: more of the start-up's.
inline constexpr std::uint16_t kProcessorText = 0x180; // 4 characters beside the speed text ("DX2-"), or zeros
inline constexpr std::uint16_t kVectorsSaved = 0x184;  // 1 once the start has saved what the exit puts back
// TEST CONTROL and SUB-TEST SEL.
inline constexpr std::uint16_t kUnitRecord = 0x200;     // word: the running group's record, 0 above group 8
inline constexpr std::uint16_t kFormLoop = 0x202;       // the form's saved answers, 1 yes 2 no
inline constexpr std::uint16_t kFormStop = 0x203;
inline constexpr std::uint16_t kFormCursor = 0x204;
inline constexpr std::uint16_t kHdcRetryAnswer = 0x205; // '1' yes, '2' no
inline constexpr std::uint16_t kCompareDumpAnswer = 0x206; // '1' no, '2' yes
inline constexpr std::uint16_t kDetailStatusAnswer = 0x207;
inline constexpr std::uint16_t kDigits = 0x208;         // 5 characters: a decimal conversion's scratch
inline constexpr std::uint16_t kResultKept = 0x20D;     // 1: a manual run just ended, its result stays on show
inline constexpr std::uint16_t kImageSize = 0x20E;      // word: the image size in bytes, a whole paragraph
// The diskette parameter table as the start found it: its far pointer and the two bytes each transfer sets.
inline constexpr std::uint16_t kSavedDpt = 0x210;
inline constexpr std::uint16_t kSavedDptSectors = 0x214;
inline constexpr std::uint16_t kSavedDptFormatGap = 0x215;
// 0x218-0x23F: the media detection's and the error log's state.
// The error log.
inline constexpr std::uint16_t kLogTexts = 0x230;     // word: the log's text table in the image, once found
inline constexpr std::uint16_t kLogPageStart = 0x232; // word: the viewer's first record on show (log segment)
inline constexpr std::uint16_t kLogHexDigits = 0x234; // 4 characters: the hard-disk status bytes as hex
// COM FILE LOAD.
inline constexpr std::uint16_t kAuxiliaryIndex = 0x280;     // the AuxiliaryProgramTable entry selected last
inline constexpr std::uint16_t kAuxiliaryStack = 0x282;     // SP, SS while the auxiliary program runs
inline constexpr std::uint16_t kExecBlock = 0x286;          // 14 bytes: the EXEC parameter block
inline constexpr std::uint16_t kDriverVectorBefore = 0x294; // far pointer: the driver's vector before its start
// 0x298-0x2BF: free for COM FILE LOAD.
// The SYSTEM CONFIGURATION page and its firmware readers.
inline constexpr std::uint16_t kSysConfigPage = 0x2C0;  // word: the page's record list, once looked up
inline constexpr std::uint16_t kMicomBusyError = 0x2C2; // FFh: the last busy wait ran out, else 0
inline constexpr std::uint16_t kMicomReadyError = 0x2C3;
inline constexpr std::uint16_t kMicomAttempts = 0x2C4;  // the version read's attempts so far
inline constexpr std::uint16_t kMicomRepeats = 0x2C5;   // answers of one command without their good bit
inline constexpr std::uint16_t kHardDiskCount = 0x2C6;  // what get_hard_disk_count found
inline constexpr std::uint16_t kBatteryType = 0x2C7;    // 0 Ni-MH, 1 NI-Cd, 2 not known
inline constexpr std::uint16_t kSavedRegisters = 0x2C8; // 8 bytes: what a reader switched, to put back
inline constexpr std::uint16_t kKbcReply = 0x2D0;       // 20 bytes: the keyboard controller's ACh answer
inline constexpr std::uint16_t kMicomReads = 0x2E4;     // 3 x 5 characters: one round of three reads
inline constexpr std::uint16_t kMicomRound = 0x2F3;
inline constexpr std::uint16_t kSavedCr0 = 0x2F4;       // double word
inline constexpr std::uint16_t kSize = 0x300;

inline constexpr std::uint16_t kInputMax = 80;
inline constexpr std::uint16_t kPathMax = 128;

} // namespace framework::vars
