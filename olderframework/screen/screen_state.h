// The screen service's own state in the data segment (from data::kEditState) and the keys it knows.
#pragma once

#include <cstdint>

namespace olderframework::screen_state {

inline constexpr std::uint16_t kRow = 0x00;       // where the line input began
inline constexpr std::uint16_t kColumn = 0x01;
inline constexpr std::uint16_t kAttribute = 0x02; // found at the cursor then
inline constexpr std::uint16_t kIndex = 0x03;     // the cursor in the edit copy
inline constexpr std::uint16_t kOverwrite = 0x04; // word: 0 insert
inline constexpr std::uint16_t kMaximum = 0x06;   // word
inline constexpr std::uint16_t kKeepTest = 0x08;  // an abandon during a test gives FFFFh
inline constexpr std::uint16_t kCursorShown = 0x09;
inline constexpr std::uint16_t kForeign = 0x0A;   // the caller of this call is not the program
inline constexpr std::uint16_t kWindows = 0x0B;   // windows on the stack
inline constexpr std::uint16_t kSaveTop = 0x0C;   // word: the next free byte of the screen-save segment
inline constexpr std::uint16_t kLength = 0x0E;    // the edit copy's length
inline constexpr std::uint16_t kShown = 0x0F;     // characters drawn last time

} // namespace olderframework::screen_state

namespace olderframework::key {
inline constexpr std::uint16_t kEsc = 0x011B, kCtrlC = 0x2E03, kEnter = 0x1C0D, kPadEnter = 0xE00D;
inline constexpr std::uint16_t kTab = 0x0F09, kBackspace = 0x0E08;
inline constexpr std::uint8_t kUp = 0x48, kDown = 0x50, kLeft = 0x4B, kRight = 0x4D, kPgUp = 0x49, kPgDn = 0x51,
                              kHome = 0x47, kEnd = 0x4F, kIns = 0x52, kDel = 0x53;
// A cursor key by its scan code, from the main block (AL = 0) or the separate block (AL = E0h).
inline bool is(std::uint16_t word, std::uint8_t scan)
{
    const auto al = static_cast<std::uint8_t>(word);
    return (word >> 8) == scan && (al == 0x00 || al == 0xE0);
}
inline bool enter(std::uint16_t word) { return word == kEnter || word == kPadEnter; }
} // namespace olderframework::key
