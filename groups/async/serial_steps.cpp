/*
 * Turns BIOS serial and keyboard calls, BIOS data area reads and UART port polling into small
 * functions that return plain values. They keep no state between calls, so the caller passes the
 * machine and channel each time and decides what a failure means. The two classifiers map status
 * bits to a failure code together with the expected and found values.
 */
#include "groups/async/serial_steps.h"

#include <algorithm>

#include "machine/assembly/machine.h"
#include "machine/bios/data_area.h"

namespace groups::async {

namespace {

machine::Registers serial_call(machine::Machine& m, std::uint8_t ah, std::uint8_t channel, std::uint8_t al = 0)
{
    machine::Registers r;
    r.ah = ah;
    r.al = al;
    r.dx = channel;
    m.interrupt(0x14, r);
    return r;
}

constexpr unsigned kRates[8] = {110, 150, 300, 600, 1200, 2400, 4800, 9600};

} // namespace

std::uint8_t init_port(machine::Machine& m, std::uint8_t channel, std::uint8_t parameters)
{
    return serial_call(m, 0x00, channel, parameters).ah;
}

PortStatus port_status(machine::Machine& m, std::uint8_t channel)
{
    const machine::Registers r = serial_call(m, 0x03, channel);
    return {r.ah, r.al};
}

std::uint8_t send_char(machine::Machine& m, std::uint8_t channel, std::uint8_t c)
{
    return serial_call(m, 0x01, channel, c).ah;
}

Received receive_char(machine::Machine& m, std::uint8_t channel)
{
    const machine::Registers r = serial_call(m, 0x02, channel);
    return {r.ah, r.al};
}

// Function 01h only looks and sets the zero flag when the buffer is empty; the second call, with
// AH back at 0, removes the key. Calling that one first would block until a key came.
std::optional<std::uint8_t> take_key(machine::Machine& m)
{
    machine::Registers r;
    r.ah = 0x01;
    m.interrupt(0x16, r);
    if (r.zf()) return std::nullopt;
    r = {};
    m.interrupt(0x16, r);
    return r.al;
}

std::uint16_t tick_count(machine::Machine& m) { return m.read16(machine::bda::kSegment, machine::bda::kTickCount); }

std::uint8_t line_parameters(std::uint8_t unit_byte)
{
    // Bits above the low three of the unit byte are dropped: 0Bh gives rate code 3, so 60h OR 1Bh
    // is 7Bh. The last mask keeps bit 2 clear, for one stop bit.
    return static_cast<std::uint8_t>((((unit_byte & 7) << 5) | 0x1B) & 0xFB);
}

// An 8-bit value shifted by 5 is at most 7, so the index stays inside the table; FBh gives 9600
// baud, about 104 microseconds.
machine::Nanos poll_interval(std::uint8_t parameters) { return machine::kSecond / kRates[parameters >> 5]; }

Failure classify_send_timeout(machine::Machine& m, std::uint8_t channel)
{
    // DSR is tested before CTS, so with both off the failure is kDtrTimeOut.
    const PortStatus s = port_status(m, channel);
    if (!(s.modem & kDsr)) return {kDtrTimeOut, kDsr, static_cast<std::uint8_t>(s.modem & kDsr)};
    if (!(s.modem & kCts)) return {kCtsTimeOut, kCts, static_cast<std::uint8_t>(s.modem & kCts)};
    return {kTxFullTimeOut, kLineGood, s.line};
}

std::optional<Failure> classify_line_error(std::uint8_t status, std::uint8_t expected, std::uint8_t mask,
                                           bool break_first)
{
    // The mask decides what counts as an error, but the failure carries the whole status: 65h with
    // mask 0Eh is a parity error with 65h found.
    const std::uint8_t errors = status & mask;
    if (!errors) return std::nullopt;
    if (break_first && (errors & 0x10)) return Failure{kLineStatusError, expected, status};
    if (errors & 0x08) return Failure{kFramingError, expected, status};
    if (errors & 0x04) return Failure{kParityError, expected, status};
    return Failure{kOverrunError, expected, status};
}

std::uint16_t port_base(machine::Machine& m, std::uint8_t channel)
{
    // The table holds 16-bit words, so channel 1 is read at offset 2.
    return m.read16(machine::bda::kSegment, static_cast<std::uint16_t>(machine::bda::kComBase + 2 * channel));
}

std::optional<int> irq_of_base(std::uint16_t base)
{
    switch (base) {
    case 0x3F8: return 4;
    case 0x2F8: return 3;
    case 0x3E8:
    case 0x2E8: return 5;
    default: return std::nullopt;
    }
}

bool wait_port_bits(machine::Machine& m, std::uint16_t port, std::uint8_t bits, machine::Nanos limit)
{
    const machine::Nanos deadline = m.clock().now() + limit;
    // The port is read before the deadline is looked at, so even a zero limit gets one read. The
    // loop adds no wait and relies on the clock moving as the port is read.
    while ((m.in8(port) & bits) != bits) {
        if (m.clock().now() >= deadline) return false;
    }
    return true;
}

} // namespace groups::async
