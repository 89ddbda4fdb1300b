// The 8042 keyboard controller with its keyboard: ports 60h (data) and 64h (status / command).
//
// Lines: IRQ 1 (output buffer full), the A20 gate and the processor reset line from its output port. The keys the
// host presses arrive as key words in the machine's host queue; the keyboard turns each into its set-1 scan
// codes (make, break, with the shift keys a word needs) and the controller hands them to the program one byte
// at a time, as the real pair does.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>

#include "machine/core/clock.h"
#include "machine/core/port_bus.h"
#include "machine/profile/profile.h"

namespace machine {

class Keyboard8042 : public PortDevice {
public:
    Keyboard8042(Clock& clock, const Profile& profile);
    Keyboard8042(const Keyboard8042&) = delete;
    Keyboard8042& operator=(const Keyboard8042&) = delete;

    void reset();

    std::uint8_t in8(std::uint16_t port) override;
    void out8(std::uint16_t port, std::uint8_t value) override;

    // Takes the next host key into the keyboard when there is room; called at every poll point.
    void pump(std::deque<std::uint16_t>& host_keys);

    std::function<void(bool level)> irq1;
    std::function<void(bool enabled)> a20;
    std::function<void()> reset_pulse; // throws CpuReset
};

} // namespace machine
