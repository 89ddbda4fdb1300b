// The keyboard on the end of the controller's cable: it turns the keys the host presses into set-1 scan codes
// and answers the commands the controller passes on from port 60h.
//
// A key word becomes the key's make and break with the shift key its layer needs pressed around it (Shift+R:
// 2Ah 13h 93h AAh); the host-only words become their keys' own sequences (Ctrl+Break, SysReq, Pause, the
// locks). A word that no key gives (a script's raw word) is sent as the overrun code FFh, which makes no key. The
// make code of each host key carries the word the host meant, for the BIOS to store when its own reading of the
// keys would give another (a lock the host did not expect, a raw word).
//
// Commands: EDh LEDs (+ data), EEh echo, F0h scan-code set (+ data), F2h identify, F3h typematic (+ data), F4h
// enable, F5h disable, F6h defaults, FEh resend, FFh reset (ACK, then AAh); the maker's E7h answers the scan
// controller's version (six bytes, ACK first), EBh and ECh (its indicator modes) and F7h-FDh are acknowledged.
// Anything else is answered FEh. What the keyboard sends waits here until the controller takes it, a byte at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <optional>
#include <string>

#include "machine/profile/profile.h"

namespace machine {

// One byte on its way to the controller, with the host's key word when it is a host key's make code.
struct KeyboardByte {
    std::uint8_t value = 0;
    std::optional<std::uint16_t> host_word{};
};

class Keyboard {
public:
    static constexpr std::uint8_t kAck = 0xFA;
    static constexpr std::uint8_t kResend = 0xFE;
    static constexpr std::uint8_t kSelfTestPassed = 0xAA;

    explicit Keyboard(const Profile::Keyboard& profile);

    // Power-on: LEDs off, scanning on, nothing to send.
    void reset();

    // Room for the next host key: scanning, and the last key's bytes all taken.
    bool ready_for_key() const { return scanning_ && output_.empty(); }
    void press(std::uint16_t host_word);

    // A byte from the controller (port 60h). `translating`: the controller's translation is on, which the
    // identification answer shows.
    void receive(std::uint8_t byte, bool translating);

    bool has_output() const { return !output_.empty(); }
    KeyboardByte take();

    std::uint8_t leds() const { return leds_; } // bit 0 Scroll Lock, 1 Num Lock, 2 Caps Lock
    bool scanning() const { return scanning_; }

private:
    void send(std::uint8_t value, std::optional<std::uint16_t> host_word = std::nullopt);
    void send_key(std::uint8_t make, bool extended, std::optional<std::uint16_t> host_word = std::nullopt);
    void answer(std::initializer_list<std::uint8_t> bytes);
    void command(std::uint8_t byte, bool translating);
    void argument(std::uint8_t command, std::uint8_t byte);

    std::string scc_version_;
    std::deque<KeyboardByte> output_;
    std::size_t answers_waiting_ = 0;      // the answers at the front of output_
    std::optional<std::uint8_t> awaiting_; // a command that waits for its data byte
    std::uint8_t leds_ = 0;
    std::uint8_t last_sent_ = 0;           // for a resend request
    bool scanning_ = true;
};

} // namespace machine
