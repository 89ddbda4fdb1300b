// PC key words as the keyboard BIOS returns them: scan code (set 1) in the high byte, character in the low byte.
#pragma once

#include <cstdint>
#include <optional>

namespace machine::keys {

inline constexpr std::uint16_t kEnter = 0x1C0D;
inline constexpr std::uint16_t kEsc = 0x011B;
inline constexpr std::uint16_t kBackspace = 0x0E08;
inline constexpr std::uint16_t kTab = 0x0F09;
inline constexpr std::uint16_t kSpace = 0x3920;
inline constexpr std::uint16_t kUp = 0x4800;
inline constexpr std::uint16_t kDown = 0x5000;
inline constexpr std::uint16_t kLeft = 0x4B00;
inline constexpr std::uint16_t kRight = 0x4D00;
inline constexpr std::uint16_t kCtrlC = 0x2E03;
inline constexpr std::uint16_t kAltV = 0x2F00;

// Host-only words for the keys that make no key word of their own: the keyboard turns them into their
// scan-code sequences (Ctrl+Break: Ctrl held with Break; SysReq: the system-request key's make and break;
// Pause: the Pause key's six bytes; the three lock keys: their make and break, which the BIOS toggles on).
// Their values lie where no key makes a word (scan code FFh).
inline constexpr std::uint16_t kCtrlBreak = 0xFFFE;
inline constexpr std::uint16_t kSysReq = 0xFFFD;
inline constexpr std::uint16_t kPause = 0xFFFC;
inline constexpr std::uint16_t kCapsLock = 0xFFFB;
inline constexpr std::uint16_t kNumLock = 0xFFFA;
inline constexpr std::uint16_t kScrollLock = 0xFFF9;

constexpr bool is_host_only(std::uint16_t word) { return word >= kScrollLock && word <= kCtrlBreak; }

// F1..F10 are scan codes 3Bh..44h; F11 and F12 85h and 86h.
constexpr std::uint16_t function_key(int n)
{
    return n <= 10 ? static_cast<std::uint16_t>((0x3A + n) << 8) : static_cast<std::uint16_t>((0x84 + n - 10) << 8);
}

// The key word a US keyboard gives for a printable character (with Shift where the character needs it), or
// nothing for a character no single key types.
std::optional<std::uint16_t> key_word_for_char(char c);

} // namespace machine::keys
