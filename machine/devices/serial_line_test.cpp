#include "machine/devices/serial_line.h"

#include <gtest/gtest.h>

namespace machine {
namespace {

TEST(SerialLine, FrameTimesFollowTheFormatAndTheDivisor)
{
    EXPECT_EQ(bit_time(12), 104'166u) << "9600 bit/s";
    EXPECT_EQ(bit_time(0x417), 9'088'541u) << "110 bit/s (its divisor, 1047, is the nearest)";
    EXPECT_EQ(frame_bits(0x1B), 11u) << "8 data bits, even parity, 1 stop bit";
    EXPECT_EQ(frame_bits(0x03), 10u);
    EXPECT_EQ(frame_bits(0x07), 11u) << "two stop bits";
    EXPECT_EQ(frame_bits(0x00), 7u) << "5 data bits";
}

TEST(SerialLine, StickParityIsAFixedBit)
{
    // Mark parity (stick, EPS clear) sends a 1; a space-parity receiver (stick, EPS set) wants a 0.
    EXPECT_FALSE(sample_frame({.data = 0x55, .format = 0x2B, .divisor = 12}, 0x2B, 12).parity_error);
    EXPECT_TRUE(sample_frame({.data = 0x55, .format = 0x2B, .divisor = 12}, 0x3B, 12).parity_error);
}

TEST(SerialLine, CrossedCableShowsTheFarPortsLines)
{
    EXPECT_EQ(crossed({.dtr = true, .rts = false}), (ModemStatus{.cts = true, .dsr = true, .ri = false, .dcd = true}));
    EXPECT_EQ(crossed({.dtr = false, .rts = true}), (ModemStatus{.ri = true}));
}

} // namespace
} // namespace machine
