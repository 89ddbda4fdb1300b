// The 8042 keyboard controller with its keyboard: ports 60h (data) and 64h (status / command).
//
// Lines: IRQ 1 (the output buffer holds a byte and command byte bit 0 is set), the A20 gate (output port bit 1)
// and the processor reset (output port bit 0 low, or a pulse command); in: the drive-A media sense for the
// maker's status byte. Two lines lead back to the machine so that a program polling the status for a key can
// wait like one that asks the BIOS: the count of its port accesses and software interrupts, and its idle door.
//
// Status (64h): bit 0 output buffer full, 1 input buffer full (never: the controller takes each byte at once),
// 2 system flag (command byte bit 2), 3 the last write was a command, 4 keyboard not inhibited (the key lock),
// 5 auxiliary-device byte, 6 time-out, 7 parity error (no pointing device and no line faults here: always 0).
// Command byte: bit 0 IRQ 1 on, 1 IRQ 12 on, 2 system flag, 4 keyboard interface off, 5 auxiliary interface
// off, 6 translation to set 1 (the keyboard here always sends set 1; the bit shows in its identification).
//
// Commands: 20h-3Fh read controller RAM (20h: the command byte), 60h-7Fh write it (+ data), A7h/A8h auxiliary
// interface off/on, A9h/ABh interface tests (00h), AAh self test (55h), ADh/AEh keyboard interface off/on,
// C0h input port (bit 7: not locked), D0h/D1h read/write the output port (+ data), D2h a byte as if from the
// keyboard (+ data), D3h/D4h bytes for the auxiliary device, which is not there (+ data, dropped), F0h-FFh pulse
// output port bits 0-3 low where the command's bit is 0 (bit 0: reset; FEh pulses it, FFh nothing); the maker's
// ACh (20-byte answer: the version text but its point at bytes 0-3, the state byte at byte 13), B0h/B1h (the
// power lamp), B4h (the status byte: the profile's, bit 5 the media sense), BDh (the state byte, + data).
// Anything else is ignored. A byte written to 60h with no command waiting for data goes to the keyboard (and
// turns the keyboard interface on, so that its answer can come back).
//
// Timing: the controller answers at once; the keyboard's bytes cross the cable one every kByteTime, and only
// while the output buffer is empty and the keyboard interface is on, so every wait a program does on the
// controller ends within a bounded stretch of virtual time.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "machine/core/clock.h"
#include "machine/core/device.h"
#include "machine/core/port_bus.h"
#include "machine/devices/keyboard.h"
#include "machine/profile/profile.h"

namespace machine {

class Keyboard8042 : public PortDevice, public Device {
public:
    static constexpr Nanos kByteTime = kMillisecond;       // one byte over the keyboard cable
    static constexpr int kPollsThatWait = 3;               // empty status reads in a row that make a key wait
    static constexpr Nanos kQuietPollGap = 4 * kMicrosecond; // at most this between them, or work was done
    static constexpr std::uint8_t kCommandByteAtStart = 0x45; // IRQ 1 on, system flag, translation

    Keyboard8042(Clock& clock, const Profile& profile);
    Keyboard8042(const Keyboard8042&) = delete;
    Keyboard8042& operator=(const Keyboard8042&) = delete;

    // Power-on: the pair as the firmware start leaves it, buffers empty, the keyboard reset.
    std::vector<PortRange> ports() const override { return {{0x60, 0x60}, {0x64, 0x64}}; }
    void reset() override;
    // What the firmware start programs: command byte 45h, the output port with A20 off, no answer waiting.
    // Keys on their way from the keyboard are left to arrive.
    void program_at_start();

    std::uint8_t in8(std::uint16_t port) override;
    void out8(std::uint16_t port, std::uint8_t value) override;

    // Takes the next host key into the keyboard when there is room; called at every poll point.
    void pump(std::deque<std::uint16_t>& host_keys);

    // --- what the firmware and the host see ---
    // The key word the host meant by the make code that was last read from port 60h (the BIOS stores it when
    // its own reading of the keys gives another), or nothing when that byte was no host key's make.
    std::optional<std::uint16_t> host_word() const { return host_word_; }
    // When the keyboard's next byte reaches the output buffer, or kNever when none is on its way.
    Nanos transfer_due() const;
    // The key lock on the case, which the operator turns; the inhibit bit and input port bit 7 show it.
    void turn_key_lock(bool locked) { key_locked_ = locked; }
    std::uint8_t command_byte() const { return ram_[0]; }
    std::uint8_t output_port() const { return output_port_; }
    std::uint8_t state_byte() const { return state_byte_; }
    const Keyboard& keyboard() const { return keyboard_; }

    std::function<void(bool level)> irq1;
    std::function<void(bool enabled)> a20;
    std::function<void()> reset_pulse; // throws CpuReset
    std::function<bool()> media_2dd;   // drive A holds a double-density diskette (status byte bit 5)
    std::function<std::uint64_t()> activity;
    std::function<void()> idle;

private:
    std::uint8_t read_data();
    std::uint8_t read_status();
    std::uint8_t status() const;
    void write_command(std::uint8_t command);
    void write_data(std::uint8_t value);
    void command_data(std::uint8_t command, std::uint8_t value);

    void answer(std::initializer_list<std::uint8_t> bytes);
    void answer_version();
    void fill(std::uint8_t value, std::optional<std::uint16_t> host_word);
    void refill();
    void schedule_transfer();
    void transfer();
    void set_command_byte(std::uint8_t value);
    void write_output_port(std::uint8_t value);
    void pulse_output_port(std::uint8_t command);
    void update_irq();
    bool keyboard_interface_off() const { return ram_[0] & 0x10; }
    bool nothing_coming() const;
    void note_empty_poll();

    Clock& clock_;
    Clock::TimerId link_timer_;
    Nanos transfer_at_ = kNever;
    std::string kbc_version_;
    std::uint8_t state_at_start_;
    std::uint8_t hw_status_;
    Keyboard keyboard_;

    std::array<std::uint8_t, 32> ram_{}; // byte 0 is the command byte
    std::uint8_t output_buffer_ = 0;
    bool output_full_ = false;
    std::optional<std::uint16_t> output_host_word_;
    std::optional<std::uint16_t> host_word_;
    std::deque<std::uint8_t> answers_;         // the controller's own, ahead of the keyboard's bytes
    std::optional<std::uint8_t> awaiting_data_; // a command that takes the next byte written to 60h
    bool command_written_last_ = false;
    std::uint8_t output_port_ = 0;
    std::uint8_t state_byte_ = 0;
    bool key_locked_ = false;

    int empty_polls_ = 0;
    std::uint64_t last_poll_activity_ = 0;
    Nanos last_poll_time_ = 0;
};

} // namespace machine
