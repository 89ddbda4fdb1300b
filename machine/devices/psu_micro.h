// The power-supply microcontroller ("PS micom"): the small controller on the board that runs the power supply
// and the battery, and tells its firmware version one digit per command.
//
// Ports: E8h write: the attention byte 5Ah that opens a command; E9h write: the command code, which starts it;
// E9h read: the status, bit 7 busy (working on a command), bit 6 ready (an answer waits); E8h read: the answer,
// FFh while none waits (reading it takes it and clears ready). A code written without the attention byte before
// it is ignored. No interrupt line.
//
// Answers: code first_index + i answers 40h | the i-th digit of the profile's version (its characters after the
// "V", the point left out, as hex digits); bit 6 marks a good answer. Any other code answers 00h.
// Timing: a command keeps the controller busy for kAnswerTime; then its answer waits until it is read.
// Faults by profile: stuck busy (bit 7 never clears), no reply (a command is taken and never answered).
//
// Life cycle: reset() at power-on: idle, nothing waiting. Nothing survives a power cycle.
#pragma once

#include <cstdint>
#include <vector>

#include "machine/core/clock.h"
#include "machine/core/device.h"
#include "machine/core/port_bus.h"
#include "machine/profile/profile.h"

namespace machine {

class PsuMicro : public PortDevice, public Device {
public:
    static constexpr std::uint16_t kCommandPort = 0xE8; // write: attention; read: the answer
    static constexpr std::uint16_t kStatusPort = 0xE9;  // write: the command code; read: the status
    static constexpr std::uint8_t kAttention = 0x5A;
    static constexpr std::uint8_t kBusy = 0x80;
    static constexpr std::uint8_t kReady = 0x40;
    static constexpr std::uint8_t kGoodAnswer = 0x40;
    static constexpr Nanos kAnswerTime = 2 * kMillisecond;

    PsuMicro(const Clock& clock, const Profile& profile);

    std::vector<PortRange> ports() const override { return {{kCommandPort, kStatusPort}}; }
    void reset() override;

    std::uint8_t in8(std::uint16_t port) override;
    void out8(std::uint16_t port, std::uint8_t value) override;

    std::uint8_t status() const;

private:
    std::uint8_t answer_to(std::uint8_t code) const;

    const Clock& clock_;
    Profile::PsuMicro::State state_;
    std::uint8_t first_index_;
    std::vector<std::uint8_t> digits_; // the version's digits as values, in order
    bool attention_ = false;           // 5Ah came: the next code starts a command
    bool answer_waiting_ = false;
    std::uint8_t answer_latch_ = 0xFF;
    Nanos busy_until_ = 0;
};

} // namespace machine
