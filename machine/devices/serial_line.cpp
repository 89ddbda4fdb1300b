#include "machine/devices/serial_line.h"

#include <bit>
#include <vector>

namespace machine {

namespace {

constexpr std::uint8_t kWordLength = 0x03;
constexpr std::uint8_t kTwoStopBits = 0x04;
constexpr std::uint8_t kParityOn = 0x08;
constexpr std::uint8_t kEvenParity = 0x10;
constexpr std::uint8_t kStickParity = 0x20;

unsigned data_bits(std::uint8_t format) { return 5u + (format & kWordLength); }

// The parity bit a sender in `format` puts after `data`.
bool parity_bit(std::uint8_t format, std::uint8_t data)
{
    if (format & kStickParity) return !(format & kEvenParity);
    const unsigned mask = (1u << data_bits(format)) - 1;
    const bool odd_ones = std::popcount(static_cast<unsigned>(data & mask)) & 1;
    // Even parity makes the ones even with the parity bit counted.
    return (format & kEvenParity) ? odd_ones : !odd_ones;
}

// The levels of a frame on the wire, start bit first (false: space, true: mark).
std::vector<bool> wire_bits(const SerialFrame& f)
{
    std::vector<bool> bits{false};
    for (unsigned i = 0; i < data_bits(f.format); ++i) bits.push_back((f.data >> i) & 1);
    if (f.format & kParityOn) bits.push_back(parity_bit(f.format, f.data));
    bits.push_back(true);
    if (f.format & kTwoStopBits) bits.push_back(true);
    return bits;
}

} // namespace

ModemStatus crossed(ModemControl far)
{
    return {.cts = far.dtr, .dsr = far.dtr, .ri = far.rts, .dcd = far.dtr};
}

unsigned frame_bits(std::uint8_t format)
{
    return 1u + data_bits(format) + ((format & kParityOn) ? 1u : 0u) + ((format & kTwoStopBits) ? 2u : 1u);
}

// Sixteen clocks of the 1.8432 MHz crystal per bit and divisor step.
Nanos bit_time(std::uint16_t divisor)
{
    const Nanos d = divisor ? divisor : 0x10000;
    return d * 16 * kSecond / 1'843'200;
}

// The receiver finds the start edge, then samples each of its own bits in the middle; past the sender's frame
// the line rests at mark.
ReceivedFrame sample_frame(const SerialFrame& sent, std::uint8_t format, std::uint16_t divisor)
{
    const std::vector<bool> bits = wire_bits(sent);
    const Nanos tx = bit_time(sent.divisor);
    const Nanos rx = bit_time(divisor);
    const auto level_at = [&](unsigned bit) {
        const Nanos t = (2 * Nanos{bit} + 1) * rx / 2;
        const Nanos k = t / tx;
        return k < bits.size() ? bits[static_cast<std::size_t>(k)] : true;
    };
    ReceivedFrame r;
    const unsigned n = data_bits(format);
    for (unsigned i = 0; i < n; ++i)
        if (level_at(1 + i)) r.data = static_cast<std::uint8_t>(r.data | 1u << i);
    unsigned next = 1 + n;
    if (format & kParityOn) r.parity_error = level_at(next++) != parity_bit(format, r.data);
    r.framing_error = !level_at(next);
    return r;
}

} // namespace machine
