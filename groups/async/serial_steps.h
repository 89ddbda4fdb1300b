// The async group's hardware steps, over the machine alone: the serial BIOS calls (INT 14H) with their status,
// the classification of what went wrong, and the direct UART and interrupt-controller steps of the interrupt
// test. They stand below the test module frame and report nothing, so the programs without that frame reuse
// them; the module turns their outcome into its reports.
#pragma once

#include <cstdint>
#include <optional>

#include "machine/core/clock.h"

namespace machine {
class Machine;
}

namespace groups::async {

// The codes of the RSC `ErrorTable` the steps classify into.
inline constexpr std::uint8_t kDtrTimeOut = 0x01;   // also a receive error of the BIOS
inline constexpr std::uint8_t kCtsTimeOut = 0x02;
inline constexpr std::uint8_t kRxTimeOut = 0x04;
inline constexpr std::uint8_t kTxFullTimeOut = 0x08;
inline constexpr std::uint8_t kParityError = 0x10;
inline constexpr std::uint8_t kFramingError = 0x20;
inline constexpr std::uint8_t kOverrunError = 0x40;
inline constexpr std::uint8_t kLineStatusError = 0x80;
inline constexpr std::uint8_t kModemStatusError = 0x88;
inline constexpr std::uint8_t kCompareError = 0xFF;

// Line-status and modem-status bits as INT 14H AH=03h returns them (AH, AL).
inline constexpr std::uint8_t kDataReady = 0x01;
inline constexpr std::uint8_t kHoldingEmpty = 0x20;
inline constexpr std::uint8_t kLineGood = 0x60; // both transmitter registers empty, nothing received
inline constexpr std::uint8_t kTimedOut = 0x80;
inline constexpr std::uint8_t kCts = 0x10, kDsr = 0x20, kRi = 0x40, kDcd = 0x80;

// A failure as the report carries it: the code, what was expected and what was found.
struct Failure {
    std::uint8_t code = 0;
    std::uint8_t expected = 0;
    std::uint8_t found = 0;
    friend bool operator==(const Failure&, const Failure&) = default;
};

// INT 14H for BIOS serial index `channel`.
std::uint8_t init_port(machine::Machine& m, std::uint8_t channel, std::uint8_t parameters); // AH: line status
struct PortStatus {
    std::uint8_t line = 0;
    std::uint8_t modem = 0;
};
PortStatus port_status(machine::Machine& m, std::uint8_t channel);
std::uint8_t send_char(machine::Machine& m, std::uint8_t channel, std::uint8_t c); // AH
struct Received {
    std::uint8_t status = 0; // AH
    std::uint8_t data = 0;   // AL
};
Received receive_char(machine::Machine& m, std::uint8_t channel);

// How long one status poll (INT 14H AH=03h) and one read of a UART register took on the machines whose poll
// counts the tests were written with: a count of polls is waited as that much virtual time.
inline constexpr machine::Nanos kStatusPollTime = 8 * machine::kMicrosecond;
inline constexpr machine::Nanos kRegisterReadTime = 1 * machine::kMicrosecond;

// The character of a key the operator has pressed, taken from the BIOS keyboard buffer (INT 16H); nothing when
// none is waiting.
std::optional<std::uint8_t> take_key(machine::Machine& m);

// The BIOS tick count (40:6Ch), its low word.
std::uint16_t tick_count(machine::Machine& m);

// The line parameters of every initialisation: the record's rate code, 8 data bits, even parity, 1 stop bit.
std::uint8_t line_parameters(std::uint8_t unit_byte);
// One bit time at the rate of `parameters` (the BIOS rate code in bits 7-5): how often a waiting loop looks at
// the line, so no character can come and be overrun between two looks.
machine::Nanos poll_interval(std::uint8_t parameters);

// A send that timed out, by a fresh look at the modem status: DSR off, CTS off, or the transmitter full.
Failure classify_send_timeout(machine::Machine& m, std::uint8_t channel);
// The error bits of a received character's status (AH AND `mask`): break first where `break_first`, then
// framing, parity, else overrun. Nothing when none is set.
std::optional<Failure> classify_line_error(std::uint8_t status, std::uint8_t expected, std::uint8_t mask = 0x0E,
                                           bool break_first = false);

// The UART of a channel as the BIOS names it (40:00h + 2 x channel), its interrupt line as this board wires
// that base (3F8h: 4, 2F8h: 3, 3E8h and 2E8h: 5; nothing for another base), and the line's bit in the mask.
std::uint16_t port_base(machine::Machine& m, std::uint8_t channel);
std::optional<int> irq_of_base(std::uint16_t base);
inline std::uint8_t irq_bit(int irq) { return static_cast<std::uint8_t>(1u << irq); }

// Polls `port` until all of `bits` are set, for at most `limit` of virtual time; whether they came.
bool wait_port_bits(machine::Machine& m, std::uint16_t port, std::uint8_t bits, machine::Nanos limit);

} // namespace groups::async
