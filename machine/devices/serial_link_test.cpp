#include "machine/devices/serial_link.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <ostream>
#include <thread>
#include <vector>

#include "machine/devices/uart.h"
#include "testkit/serial_pair.h"

namespace machine {
namespace {

TEST(SerialLinkMessages, EncodeAndDecode)
{
    const LinkMessage frame{.kind = LinkMessage::Kind::Frame,
                            .at = 0x0123456789ABCDEF,
                            .frame = {.data = 0x7E, .format = 0x1B, .divisor = 0x0417}};
    const LinkMessage lines{.kind = LinkMessage::Kind::Lines, .at = 5, .lines = {.dtr = true, .rts = false}};
    for (const LinkMessage& m : {frame, lines, link_hello()}) {
        const auto bytes = encode_link_message(m);
        EXPECT_EQ(decode_link_message(bytes), m);
    }
    EXPECT_EQ(encode_link_message(frame)[0], 4);
    EXPECT_EQ(encode_link_message(frame)[8], 0xEF) << "little-endian time";

    struct Bad {
        const char* what;
        std::size_t at;
        std::uint8_t value;
    };
    for (const Bad& b : {Bad{"no kind", 0, 0}, Bad{"a kind past the last", 0, 6}, Bad{"a third modem line", 1, 4},
                         Bad{"format bits 6-7", 3, 0x40}, Bad{"the spare bytes", 6, 1}}) {
        auto bytes = encode_link_message(frame);
        bytes[b.at] = b.value;
        EXPECT_FALSE(decode_link_message(bytes)) << b.what;
    }
}

// What reaches a port's side of the connector, and when.
struct Recorder : SerialPortSide {
    explicit Recorder(const Clock& c) : clock(c) {}
    void receive(const SerialFrame& f) override { seen.push_back({clock.now(), f.data, {}}); }
    void drive_status(ModemStatus s) override { seen.push_back({clock.now(), 0, s}); }
    struct Seen {
        Nanos at;
        std::uint8_t data;
        ModemStatus status;
        friend bool operator==(const Seen&, const Seen&) = default;
        friend void PrintTo(const Seen& s, std::ostream* os)
        {
            *os << "{at " << s.at << " data " << int(s.data) << " cts " << s.status.cts << " dsr " << s.status.dsr
                << " ri " << s.status.ri << " dcd " << s.status.dcd << "}";
        }
    };
    const Clock& clock;
    std::vector<Seen> seen;
};

void run_to(Clock& c, Nanos t)
{
    while (c.step_to(t)) {}
}

// Machine A sends with its UART; machine B only listens. Each runs on its own thread, A pausing in host time
// after each of its steps that `a_pauses` names.
std::vector<Recorder::Seen> run_pair(std::vector<bool> a_pauses)
{
    testkit::LinkPair pair;
    Clock a_clock, b_clock;
    Uart uart(a_clock, {});
    SerialLink a(a_clock, pair.first()), b(b_clock, pair.second());
    Recorder recorder(b_clock);
    uart.attach(&a);
    a.connect(uart);
    b.connect(recorder);
    std::thread a_side([&] {
        uart.out8(0x3FB, 0x80);
        uart.out8(0x3F8, 12);
        uart.out8(0x3FB, 0x03);
        a_pauses.resize(3);
        const auto step = [&](std::size_t n) {
            if (a_pauses[n]) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        };
        run_to(a_clock, 1 * kMillisecond);
        step(0);
        uart.out8(0x3FC, 0x03);
        uart.out8(0x3F8, 'x');
        run_to(a_clock, 2 * kMillisecond);
        step(1);
        uart.out8(0x3F8, 'y'); // behind 'x', which is still leaving
        run_to(a_clock, 10 * kMillisecond);
        step(2);
        a.hang_up();
    });
    run_to(b_clock, kMinute);
    a_side.join();
    EXPECT_TRUE(b.far_side_gone());
    EXPECT_TRUE(b.problem().empty());
    return recorder.seen;
}

TEST(SerialLink, WhatTheFarSideDoesArrivesACableDelayLaterWhateverTheHostsPace)
{
    const Nanos frame = frame_time(0x03, 12);
    const Nanos d = SerialLink::kCableDelay;
    const std::vector<Recorder::Seen> expected{
        {d, 0, crossed({})}, // the lines as the port drove them when it was joined
        {1 * kMillisecond + d, 0, crossed({.dtr = true, .rts = true})},
        {1 * kMillisecond + frame + d, 'x', {}},
        {1 * kMillisecond + 2 * frame + d, 'y', {}},
    };
    EXPECT_EQ(run_pair({}), expected);
    EXPECT_EQ(run_pair({true, false, true}), expected);
    EXPECT_EQ(run_pair({false, true, false}), expected);
}

TEST(SerialLink, FarSideThatBreaksTheProtocolIsGone)
{
    testkit::LinkPair pair;
    Clock clock;
    SerialLink link(clock, pair.second());
    Recorder recorder(clock);
    link.connect(recorder);
    pair.first().send({.kind = LinkMessage::Kind::Time, .at = 5 * kMillisecond});
    pair.first().send({.kind = LinkMessage::Kind::Time, .at = 4 * kMillisecond});
    run_to(clock, kSecond);
    EXPECT_TRUE(link.far_side_gone());
    EXPECT_EQ(link.problem(), "the far side's time went back");
    EXPECT_EQ(clock.now(), kSecond) << "and the clock runs free";
}

TEST(SerialLink, FarSideThatFallsSilentIsGoneAfterTheTransportsBound)
{
    testkit::LinkPair pair(std::chrono::milliseconds(50));
    Clock clock;
    SerialLink link(clock, pair.second());
    Recorder recorder(clock);
    link.connect(recorder);
    run_to(clock, kSecond);
    EXPECT_TRUE(link.far_side_gone());
    EXPECT_EQ(clock.now(), kSecond);
}

} // namespace
} // namespace machine
