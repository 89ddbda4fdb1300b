/*
 * Tests the port from both sides: register reads and writes as a program makes them, and frames
 * and modem levels as the connector brings them. Most tests use a Bench, where a probe records
 * what the port sends and virtual time moves only when the test runs the clock. The last one joins
 * real plugs and two ports, so bytes travel the whole way from one THR to an RBR.
 */
#include "machine/devices/uart.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "machine/devices/serial_plugs.h"

namespace machine {
namespace {

constexpr std::uint16_t kBase = 0x3F8;
enum : std::uint16_t { kData = kBase, kIer, kIir, kLcr, kMcr, kLsr, kMsr, kScr };

// What hangs on the connector: it notes every frame and modem-line change the port sends, with its time.
struct Probe : SerialAttachment {
    explicit Probe(const Clock& c) : clock(c) {}
    void transmit(const SerialFrame& f) override { frames.push_back({f, clock.now()}); }
    void drive_control(ModemControl c) override { control = c; }
    // The time is that of the call to `transmit`, when the frame has fully left.
    struct Sent {
        SerialFrame frame;
        Nanos at;
    };
    const Clock& clock;
    std::vector<Sent> frames;
    ModemControl control;
};

// `clock` comes first because the port and the probe both keep references to it. The callbacks and
// the attachment point into the Bench, so it must not be moved.
struct Bench {
    explicit Bench(Uart::Wiring wiring = {}) : uart(clock, wiring), probe(clock)
    {
        uart.attach(&probe);
        uart.irq = [this](bool level) { line = level; };
    }
    void out(std::uint16_t p, std::uint8_t v) { uart.out8(p, v); }
    std::uint8_t in(std::uint16_t p) { return uart.in8(p); }
    // Divisor and line control as INT 14H sets them.
    void set_up(std::uint16_t divisor, std::uint8_t format)
    {
        // With bit 7 of LCR set, the next two writes reach the divisor latch instead of THR and
        // IER. The final LCR write closes the latch again, so `format` must have bit 7 clear.
        out(kLcr, 0x80);
        out(kData, static_cast<std::uint8_t>(divisor));
        out(kIer, static_cast<std::uint8_t>(divisor >> 8));
        out(kLcr, format);
    }
    void run_to(Nanos t)
    {
        // Steps until `step_to` reports no more to do, since several timers may fall due before
        // `t`.
        while (clock.step_to(t)) {}
    }
    Clock clock;
    Uart uart;
    Probe probe;
    bool line = false;
};

TEST(Uart, FramesLeaveAfterTheirBitsAndTheHoldingRegisterQueuesOne)
{
    Bench b;
    b.set_up(12, 0x1B); // 9600 bit/s, 8 data bits, even parity, 1 stop bit: 11 bits
    const Nanos frame = 11 * bit_time(12);
    EXPECT_EQ(b.in(kLsr), 0x60);
    b.out(kData, 'A');
    EXPECT_EQ(b.in(kLsr), 0x20) << "THR emptied into the shift register at once; the transmitter is busy";
    b.out(kData, 'B');
    EXPECT_EQ(b.in(kLsr), 0x00) << "THR holds B behind A";
    // One nanosecond short of the last bit's end nothing may have left.
    b.run_to(frame - 1);
    EXPECT_TRUE(b.probe.frames.empty());
    b.run_to(frame);
    ASSERT_EQ(b.probe.frames.size(), 1u);
    EXPECT_EQ(b.probe.frames[0].frame, (SerialFrame{.data = 'A', .format = 0x1B, .divisor = 12}));
    // B has moved into the shift register: THR is free, but the transmitter is still busy.
    EXPECT_EQ(b.in(kLsr), 0x20);
    b.run_to(2 * frame);
    ASSERT_EQ(b.probe.frames.size(), 2u);
    EXPECT_EQ(b.probe.frames[1].frame.data, 'B');
    // B starts at the moment A ends, so the second frame leaves with no gap.
    EXPECT_EQ(b.probe.frames[1].at, 2 * frame);
    EXPECT_EQ(b.in(kLsr), 0x60);
}

TEST(Uart, ReceiverSamplesWithItsOwnSetUp)
{
    struct Case {
        const char* what;
        SerialFrame sent;
        std::uint8_t format;
        std::uint16_t divisor;
        std::uint8_t data, lsr;
    };
    // LSR is 60h for the idle transmitter plus 01h for data ready; 04h adds a parity error and 08h
    // a framing error. 41h has two one bits, so odd parity sends a 1 where even expects 0. At
    // twice the rate, start bit and eight zeros last 9 / 2 = 4.5 receiver bits: bits 0-2 read low,
    // bits 3-7 high, F8h. At half the rate they last 18, so the stop bit reads low too.
    const Case cases[] = {
        {"same set-up", {.data = 0x7E, .format = 0x1B, .divisor = 12}, 0x1B, 12, 0x7E, 0x61},
        {"odd parity against even", {.data = 0x41, .format = 0x0B, .divisor = 12}, 0x1B, 12, 0x41, 0x65},
        {"seven data bits of eight", {.data = 0xC1, .format = 0x03, .divisor = 12}, 0x02, 12, 0x41, 0x61},
        {"twice the rate: the byte ends early and the rest reads as marks", {.data = 0x00, .format = 0x03, .divisor = 6},
         0x03, 12, 0xF8, 0x61},
        {"half the rate: the stop bit falls in the data", {.data = 0x00, .format = 0x03, .divisor = 24}, 0x03, 12, 0x00,
         0x69},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bench b;
        b.set_up(c.divisor, c.format);
        b.uart.receive(c.sent);
        // LSR is read before RBR, since reading the data would clear data ready.
        EXPECT_EQ(b.in(kLsr), c.lsr);
        EXPECT_EQ(b.in(kData), c.data);
        EXPECT_EQ(b.in(kLsr), 0x60) << "errors clear when LSR is read, data ready when RBR is";
    }
}

TEST(Uart, SecondFrameBeforeTheFirstIsReadOverrunsIt)
{
    Bench b;
    b.set_up(12, 0x03);
    b.uart.receive({.data = 'x', .format = 0x03, .divisor = 12});
    b.uart.receive({.data = 'y', .format = 0x03, .divisor = 12});
    // 60h for the idle transmitter, 02h for the overrun and 01h for data ready.
    EXPECT_EQ(b.in(kLsr), 0x63);
    EXPECT_EQ(b.in(kData), 'y');
}

TEST(Uart, InterruptsByPriorityOnlyThroughOut2)
{
    Bench b;
    b.set_up(12, 0x03);
    b.out(kIer, 0x0F);
    EXPECT_EQ(b.in(kIir), 0x02) << "enabling the transmitter interrupt with THR empty raises it";
    EXPECT_FALSE(b.line) << "OUT2 off: the board does not drive the IRQ line";
    EXPECT_EQ(b.in(kIir), 0x01) << "shown once, then cleared";

    // Writing IER with THR empty raises the transmitter interrupt again, though the read above had
    // cleared it. OUT2 then lets the pending request through to the line.
    b.out(kIer, 0x02);
    b.out(kMcr, 0x08);
    EXPECT_TRUE(b.line);
    b.in(kIir);
    EXPECT_FALSE(b.line);

    b.out(kIer, 0x0F);
    // Takes away the transmitter interrupt that the IER write raised, so that it does not come
    // before modem status below.
    b.in(kIir);
    b.uart.drive_status({.cts = true});
    EXPECT_EQ(b.in(kIir), 0x00) << "modem status";
    // Data 1 has an odd number of ones, so its odd parity bit is 0; the port expects no parity and
    // reads that 0 as a bad stop bit.
    b.uart.receive({.data = 1, .format = 0x0B, .divisor = 12}); // its parity bit where a stop bit belongs
    EXPECT_EQ(b.in(kIir), 0x06);
    // Each read clears one cause and shows the next: LSR the line error, RBR the data, MSR the
    // deltas.
    b.in(kLsr);
    EXPECT_EQ(b.in(kIir), 0x04) << "received data next";
    b.in(kData);
    EXPECT_EQ(b.in(kIir), 0x00);
    // 10h is the CTS level and 01h its delta.
    EXPECT_EQ(b.in(kMsr), 0x11);
    EXPECT_EQ(b.in(kIir), 0x01);
    EXPECT_FALSE(b.line);
}

TEST(Uart, ModemLinesOutAndIn)
{
    Bench b;
    b.out(kMcr, 0x03);
    EXPECT_EQ(b.probe.control, (ModemControl{.dtr = true, .rts = true}));
    b.uart.drive_status({.cts = true, .dsr = true, .ri = true, .dcd = true});
    // F0h for the four levels and 0Bh for the deltas of CTS, DSR and DCD; RI coming on sets none.
    EXPECT_EQ(b.in(kMsr), 0xFB);
    b.uart.drive_status({.cts = true, .dsr = true, .ri = false, .dcd = true});
    // B0h for the three levels still on and 04h for RI going off. The earlier deltas went with the
    // last read.
    EXPECT_EQ(b.in(kMsr), 0xB4) << "the ring's trailing edge";
    b.out(kMcr, 0x01);
    EXPECT_EQ(b.probe.control, (ModemControl{.dtr = true, .rts = false}));
}

TEST(Uart, BrokenCtsReadsOff)
{
    Bench b(Uart::Wiring{.cts_broken = true});
    b.uart.drive_status({.cts = true, .dsr = true});
    // DSR's level 20h and its delta 02h; CTS shows neither.
    EXPECT_EQ(b.in(kMsr), 0x22);
}

TEST(Uart, WrapPlugAndBoardCable)
{
    Clock clock;
    Uart first(clock, {.base = 0x3F8}), second(clock, {.base = 0x2F8});
    // Runs the shared clock until no event is left within a second, far longer than one frame at
    // this divisor.
    const auto step = [&] { while (clock.step_to(clock.now() + kSecond)) {} };
    for (auto [uart, base] : {std::pair{&first, 0x3F8}, std::pair{&second, 0x2F8}}) {
        const auto at = [base](int reg) { return static_cast<std::uint16_t>(base + reg); };
        uart->out8(at(3), 0x80);
        uart->out8(at(0), 12);
        uart->out8(at(1), 0);
        uart->out8(at(3), 0x03);
    }

    WrapPlug plug(first);
    first.attach(&plug);
    first.out8(0x3FC, 0x03);
    // The mask leaves out the deltas, which attaching and the MCR write have set.
    EXPECT_EQ(first.in8(0x3FE) & 0xF0, 0xF0) << "RTS to CTS, DTR to DSR, RI and DCD";
    first.out8(0x3F8, 'w');
    step();
    EXPECT_EQ(first.in8(0x3F8), 'w');

    // Attaching the cable's end replaces the plug on the first port, whose MCR still holds 03h.
    // The next write drops RTS to show DTR alone.
    BoardCable cable(first, second);
    first.attach(&cable.first_end());
    second.attach(&cable.second_end());
    first.out8(0x3FC, 0x01);
    EXPECT_EQ(second.in8(0x2FE) & 0xF0, 0xB0) << "the far DTR on CTS, DSR and DCD";
    first.out8(0x3FC, 0x03);
    EXPECT_EQ(second.in8(0x2FE) & 0xF0, 0xF0) << "the far RTS on RI";
    // Only the second port sends here, so the byte read from the first must have crossed the
    // cable.
    second.out8(0x2F8, 'c');
    step();
    EXPECT_EQ(first.in8(0x3FD) & 0x01, 0x01);
    EXPECT_EQ(first.in8(0x3F8), 'c');
}

} // namespace
} // namespace machine
