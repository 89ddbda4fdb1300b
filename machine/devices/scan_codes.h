// The keys of the PC keyboard by their set-1 scan codes (as the keyboard controller hands them on with its
// translation on), and the key word the keyboard BIOS makes of each key in each shift layer.
//
// A key sends its make code when pressed and make + 80h when released; the grey cursor block, the right Ctrl and
// Alt, keypad Enter and keypad '/' send E0h before each. The keyboard uses the table one way (which key gives a
// host's key word), the BIOS the other (which word a key gives), so both meet on the same codes.
#pragma once

#include <cstdint>
#include <optional>

namespace machine::scan {

inline constexpr std::uint8_t kBreak = 0x80;     // added to a make code when the key is released
inline constexpr std::uint8_t kExtended = 0xE0;  // the grey keys' prefix
inline constexpr std::uint8_t kPausePrefix = 0xE1;
inline constexpr std::uint8_t kOverrun = 0xFF;   // the keyboard's buffer ran over: no key

inline constexpr std::uint8_t kEsc = 0x01;
inline constexpr std::uint8_t kEnter = 0x1C;
inline constexpr std::uint8_t kCtrl = 0x1D;
inline constexpr std::uint8_t kLeftShift = 0x2A;
inline constexpr std::uint8_t kRightShift = 0x36;
inline constexpr std::uint8_t kKeypadStar = 0x37;
inline constexpr std::uint8_t kAlt = 0x38;
inline constexpr std::uint8_t kCapsLock = 0x3A;
inline constexpr std::uint8_t kNumLock = 0x45;
inline constexpr std::uint8_t kScrollLock = 0x46; // with E0h and Ctrl held: Break
inline constexpr std::uint8_t kInsert = 0x52;
inline constexpr std::uint8_t kDelete = 0x53;
inline constexpr std::uint8_t kSysReq = 0x54;
inline constexpr std::uint8_t kHighestMake = 0x58; // F12

// Which of the key's four words the BIOS gives: the layer of the shift key held, Alt before Ctrl before Shift.
enum class Layer : std::uint8_t { Plain, Shift, Ctrl, Alt };

// The word of a make code in a layer, or nothing where the key gives none (Ctrl+1, the shift and lock keys).
// Caps Lock and Num Lock are the BIOS's business: they swap the Plain and Shift words of the letters and keypad.
std::optional<std::uint16_t> key_word(std::uint8_t make, bool extended, Layer layer);

bool is_letter(std::uint8_t make);
// The numeric keypad's keys that Num Lock turns into digits (the non-grey 47h-53h but for '-' and '+').
bool is_keypad_digit(std::uint8_t make);
// The digit a keypad key stands for in an Alt+keypad code, or nothing.
std::optional<std::uint8_t> keypad_digit(std::uint8_t make);

// One press that gives a key word: the key, whether it is a grey key, and the shift key held with it.
struct Stroke {
    std::uint8_t make;
    bool extended;
    Layer layer;
    friend bool operator==(const Stroke&, const Stroke&) = default;
};

// The plainest press that gives `word` with no lock on (no shift key before one, a main-block key before a grey
// one), or nothing when no key does.
std::optional<Stroke> stroke_for(std::uint16_t word);

} // namespace machine::scan
