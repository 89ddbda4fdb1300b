// Where the DOS layer keeps its bytes in low memory, and the records it shares with programs: the program
// segment prefix (PSP), the memory control block (MCB) and the EXEC parameter block.
//
//   0070:0000-00FFh  the DOS BIOS's data: 0070:00B4 keeps the firmware's INT 13H vector, as DOS 3.30 left it
//   0070:0100-07FFh  the DOS code: one 4-byte slot per entry point (interrupt handlers, EXEC returns)
//   0090:0000-00FFh  the kernel's variables (below)
//   00A0:0000-00FFh  the console's line buffer (standard input read by handle)
//   00C0:0000-23FFh  the transfer buffer of the disk driver: one track of a 1.44 MB floppy, clear of any 64 KB
//                    boundary, so a multi-sector INT 13H transfer never meets the DMA page limit
//   0300:0000        the first memory control block; the arena runs to the top of base memory
#pragma once

#include <cstdint>

namespace machine::dos {

inline constexpr std::uint16_t kBiosDataSegment = 0x0070;
inline constexpr std::uint16_t kOriginalInt13 = 0x00B4; // far pointer, offset first

inline constexpr std::uint16_t kCodeSegment = 0x0070;
inline constexpr std::uint16_t kCodeStart = 0x0100;
inline constexpr std::uint16_t kCodeEnd = 0x0800;

inline constexpr std::uint16_t kKernelSegment = 0x0090;
inline constexpr std::uint16_t kLineBufferSegment = 0x00A0;
inline constexpr std::uint16_t kTransferSegment = 0x00C0;
inline constexpr std::uint16_t kTransferSectors = 18;
inline constexpr std::uint16_t kFirstMcb = 0x0300;

// The kernel's variables, as offsets in kKernelSegment.
namespace kernel {
inline constexpr std::uint16_t kCurrentPsp = 0x00;    // word
inline constexpr std::uint16_t kDta = 0x02;           // far pointer, offset first
inline constexpr std::uint16_t kCurrentDrive = 0x06;  // 0 = A
inline constexpr std::uint16_t kBreakCheck = 0x07;    // AH=33h: check Ctrl+C on every call
inline constexpr std::uint16_t kVerify = 0x08;        // AH=2Eh
inline constexpr std::uint16_t kInDos = 0x09;         // calls in progress
inline constexpr std::uint16_t kExitCode = 0x0A;      // word: how (high) and code (low) of the last program's end
inline constexpr std::uint16_t kPendingScan = 0x0C;   // the scan code of an extended key still to hand out
inline constexpr std::uint16_t kHasPendingScan = 0x0D;
inline constexpr std::uint16_t kBreakPending = 0x0E;  // Ctrl+Break seen through INT 1BH
inline constexpr std::uint16_t kInCriticalError = 0x0F;
inline constexpr std::uint16_t kLastError = 0x10;     // word, for AH=59h
inline constexpr std::uint16_t kLastErrorClass = 0x12;
inline constexpr std::uint16_t kLastErrorAction = 0x13;
inline constexpr std::uint16_t kLastErrorLocus = 0x14;
inline constexpr std::uint16_t kAllocationStrategy = 0x16;
inline constexpr std::uint16_t kSwitchChar = 0x17;
inline constexpr std::uint16_t kBlockDeviceHeader = 0x20; // 18 bytes: what INT 24H's BP:SI points at
} // namespace kernel

// How a program ended, the high byte of AH=4Dh's answer.
namespace exit_type {
inline constexpr std::uint8_t normal = 0x00;
inline constexpr std::uint8_t ctrl_c = 0x01;
inline constexpr std::uint8_t critical_error = 0x02;
inline constexpr std::uint8_t resident = 0x03;
} // namespace exit_type

// The program segment prefix: 256 bytes in front of every program.
namespace psp {
inline constexpr std::uint16_t kInt20 = 0x00;          // CD 20: the old way to end
inline constexpr std::uint16_t kMemoryTop = 0x02;      // word: the segment just past the program's block
inline constexpr std::uint16_t kTerminate = 0x0A;      // far pointer: INT 22H when it started
inline constexpr std::uint16_t kCtrlC = 0x0E;          // far pointer: INT 23H
inline constexpr std::uint16_t kCriticalError = 0x12;  // far pointer: INT 24H
inline constexpr std::uint16_t kParent = 0x16;         // word
inline constexpr std::uint16_t kHandles = 0x18;        // 20 bytes: system file numbers, FFh = closed
inline constexpr std::uint16_t kEnvironment = 0x2C;    // word
inline constexpr std::uint16_t kHandleCount = 0x32;    // word
inline constexpr std::uint16_t kHandleTable = 0x34;    // far pointer to the handle bytes
inline constexpr std::uint16_t kDosCall = 0x50;        // CD 21 CB
inline constexpr std::uint16_t kFcb1 = 0x5C;
inline constexpr std::uint16_t kFcb2 = 0x6C;
inline constexpr std::uint16_t kCommandTail = 0x80;    // length byte, text, 0Dh
inline constexpr std::uint16_t kSize = 0x100;
inline constexpr std::uint16_t kParagraphs = 0x10;
inline constexpr std::uint16_t kDefaultHandles = 20;
inline constexpr std::uint8_t kClosed = 0xFF;
} // namespace psp

// A memory control block: the paragraph in front of each block of the arena.
namespace mcb {
inline constexpr std::uint16_t kSignature = 0x00; // 'M' a block follows, 'Z' the last block
inline constexpr std::uint16_t kOwner = 0x01;     // word: the owning PSP, 0 free, 8 DOS itself
inline constexpr std::uint16_t kSize = 0x03;      // word: paragraphs, not counting this one
inline constexpr std::uint16_t kName = 0x08;      // 8 bytes: the owner's program name (DOS 4 on)
inline constexpr std::uint8_t kMiddle = 'M';
inline constexpr std::uint8_t kLast = 'Z';
inline constexpr std::uint16_t kFree = 0x0000;
inline constexpr std::uint16_t kSystem = 0x0008;
} // namespace mcb

// AH=4B00h's parameter block.
namespace exec_block {
inline constexpr std::uint16_t kEnvironment = 0x00; // word: 0 = a copy of the parent's
inline constexpr std::uint16_t kCommandTail = 0x02; // far pointer
inline constexpr std::uint16_t kFcb1 = 0x06;        // far pointer
inline constexpr std::uint16_t kFcb2 = 0x0A;        // far pointer
} // namespace exec_block

// DOS's error codes, as AX carries them with the carry set.
namespace error {
inline constexpr std::uint16_t invalid_function = 0x01;
inline constexpr std::uint16_t file_not_found = 0x02;
inline constexpr std::uint16_t path_not_found = 0x03;
inline constexpr std::uint16_t too_many_open_files = 0x04;
inline constexpr std::uint16_t access_denied = 0x05;
inline constexpr std::uint16_t invalid_handle = 0x06;
inline constexpr std::uint16_t arena_destroyed = 0x07;
inline constexpr std::uint16_t insufficient_memory = 0x08;
inline constexpr std::uint16_t invalid_block = 0x09;
inline constexpr std::uint16_t invalid_environment = 0x0A;
inline constexpr std::uint16_t invalid_format = 0x0B;
inline constexpr std::uint16_t invalid_access = 0x0C;
inline constexpr std::uint16_t invalid_data = 0x0D;
inline constexpr std::uint16_t invalid_drive = 0x0F;
inline constexpr std::uint16_t current_directory = 0x10;
inline constexpr std::uint16_t not_same_device = 0x11;
inline constexpr std::uint16_t no_more_files = 0x12;
inline constexpr std::uint16_t general_failure = 0x1F;
inline constexpr std::uint16_t file_exists = 0x50;
} // namespace error

} // namespace machine::dos
