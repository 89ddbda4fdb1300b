// What lies where in the data segment: the parameter header first, then the TestRecord, the screen service's
// input area and state, the run variables, the menus' windows and texts, the error log and the file buffers.
#pragma once

#include <cstdint>

namespace olderframework::data {

inline constexpr std::uint16_t kHeader = 0x0000;
inline constexpr std::uint16_t kTestRecord = 0x0400; // 59 bytes and the length word

// The screen service: the program's input area (length word, 80-byte text) and the editor's state.
inline constexpr std::uint16_t kInputLength = 0x0440;
inline constexpr std::uint16_t kInputText = 0x0442;
inline constexpr std::uint16_t kInputBytes = 80;
inline constexpr std::uint16_t kEditCopy = 0x04A0;   // 80 bytes
inline constexpr std::uint16_t kEditState = 0x04F0;  // see screen/screen_state.h
inline constexpr std::uint16_t kWindowStack = 0x0520; // 40 words and the FFFFh that marks it full
inline constexpr std::uint16_t kWindowSlots = 40;

// The program's variables (variables.h).
inline constexpr std::uint16_t kVariables = 0x0600;
// A record list built on the way to the screen.
inline constexpr std::uint16_t kScratch = 0x0800;
inline constexpr std::uint16_t kScratchBytes = 0x0200;
// The menus' windows and item records, laid at build time.
inline constexpr std::uint16_t kMenus = 0x0A00;
inline constexpr std::uint16_t kMenusEnd = 0x6000;
// The loader's file-control block, parameter block, tail and the overlay-usage table.
inline constexpr std::uint16_t kLoader = 0x6000;
// The error log: 4096 bytes, the same bytes as the floppy copy.
inline constexpr std::uint16_t kErrorLog = 0x7000;
inline constexpr std::uint16_t kErrorLogBytes = 0x1000;
// The item files' copies and the child list.
inline constexpr std::uint16_t kParameterFile = 0x8000; // 538 bytes
inline constexpr std::uint16_t kItemTableFile = 0x8240; // 620 bytes
inline constexpr std::uint16_t kChildFile = 0x8500;     // 4000 bytes
inline constexpr std::uint16_t kChildEntries = 0x9500;  // 50 x 70 bytes
inline constexpr std::uint16_t kBytes = 0xB000;

} // namespace olderframework::data
