/*
 * Exercises a serial link between two machines: one runs the sending sub-test, the other the
 * receiving one, and the text crosses once in each direction. Before each crossing the sides trade
 * a 03h byte, and the order of steps on one machine must mirror the other's, or both would wait
 * for a byte neither sends. The stop request and the count of received characters live in the
 * State variables, so a key taken in one step can change what a later step sends. Received
 * characters collect in a buffer that is shown and then compared with the text this side sends.
 */
#include "framework/screen/screen_calls.h"
#include "groups/async/async_texts.h"
#include "groups/async/subtests.h"

namespace groups::async {

namespace {

constexpr std::uint8_t kGoOn = 0x03, kEnd = 0x05;
constexpr std::uint8_t kLastCharacter = 0x7E;
constexpr std::uint16_t kStartTicks = 24;
constexpr std::uint16_t kHoldingPolls = 1024;
// 8192 ticks of about 55 ms: a receiver waits some seven and a half minutes for one character
// before it reports a time-out.
constexpr std::uint16_t kCharacterTicks = 0x2000;
constexpr std::uint8_t kLinesForData = kDcd | kDsr | kCts;
constexpr std::uint8_t kLinesForText = kRi | kDsr | kCts;
constexpr std::uint8_t kReceiveErrors = 0x1E;

// The keys of every waiting loop: 'e' makes the next byte sent the end, 's' leaves this side at once.
void check_keys(State& s)
{
    // The key leaves the keyboard buffer whichever it is, so other keys, capital letters included,
    // are dropped.
    const std::optional<std::uint8_t> key = take_key(s.machine());
    if (key == 'e') s.put(var::kStopFlag, 1);
    if (key == 's') s.module.abort_to_menu();
}

void pause(State& s) { s.machine().wait(poll_interval(s.parameters())); }

std::uint8_t handshake_byte(State& s) { return s.get(var::kStopFlag) ? kEnd : kGoOn; }

// The peer's next handshake byte: 03h goes on, 05h ends this side too; anything else is not one.
void await_handshake(State& s)
{
    for (;;) {
        check_keys(s);
        if (!(port_status(s.machine(), s.channel()).line & kDataReady)) {
            pause(s);
            continue;
        }
        const Received got = receive_char(s.machine(), s.channel());
        if (got.status & kTimedOut) continue;
        if (got.data == kEnd) s.module.abort_to_menu();
        if (got.data == kGoOn) return;
    }
}

// Sends this side's handshake byte once `ready` holds of the port's status; a send that times out is tried
// again. After sending the end the sub-test leaves.
void send_handshake(State& s, std::uint8_t line_bits, std::uint8_t modem_bits)
{
    for (;;) {
        const PortStatus st = port_status(s.machine(), s.channel());
        if ((st.line & line_bits) != line_bits || (st.modem & modem_bits) != modem_bits) {
            check_keys(s);
            pause(s);
            continue;
        }
        // Chosen after the wait, so an 'e' pressed during it already turns this byte into 05h.
        const std::uint8_t byte = handshake_byte(s);
        if (send_char(s.machine(), s.channel(), byte) & kTimedOut) continue;
        if (byte == kEnd) s.module.abort_to_menu();
        return;
    }
}

// `sync_p2p_sender`
void sync_sender(State& s)
{
    send_handshake(s, kHoldingEmpty, 0);
    await_handshake(s);
}

// `sync_p2p_receiver`
void sync_receiver(State& s)
{
    await_handshake(s);
    // The answer also waits for DSR, while the sender's opening byte needs just an empty holding
    // register.
    send_handshake(s, kHoldingEmpty, kDsr);
}

void send_text(State& s)
{
    machine::Machine& m = s.machine();
    for (std::uint16_t i = 0; i < var::kTextLength; ++i) {
        // The limit starts afresh for every character: 1024 polls of 8 microseconds, about 8.2 ms.
        const machine::Nanos deadline = m.clock().now() + kHoldingPolls * kStatusPollTime;
        PortStatus st = port_status(m, s.channel());
        while (!(st.line & kHoldingEmpty)) {
            if (m.clock().now() >= deadline) report_failure(s, {kLineStatusError, kHoldingEmpty, st.line});
            check_keys(s);
            st = port_status(m, s.channel());
        }
        if (!(st.modem & kDsr)) report_failure(s, {kDtrTimeOut, kDsr, static_cast<std::uint8_t>(st.modem & kDsr)});
        // A stop request replaces the next character with 05h, which the peer's receive_text takes
        // as the end and does not store.
        const std::uint8_t c = s.get(var::kStopFlag) ? kEnd : s.get(static_cast<std::uint16_t>(var::kSendText + i));
        if (send_char(m, s.channel(), c) & kTimedOut) report_failure(s, classify_send_timeout(m, s.channel()));
        if (c == kEnd) s.module.abort_to_menu();
    }
}

// `receive_async_char`, character by character into the receive buffer, then the text shown.
void receive_text(State& s)
{
    machine::Machine& m = s.machine();
    s.put(var::kReceived, 0);
    for (;;) {
        const std::uint16_t start = tick_count(m);
        PortStatus st = port_status(m, s.channel());
        while (!(st.line & kDataReady)) {
            // The 16-bit subtraction stays right when the low word wraps: from FFF0h to 0010h is
            // 20h ticks.
            if (static_cast<std::uint16_t>(tick_count(m) - start) >= kCharacterTicks)
                report_failure(s, {kRxTimeOut, kDataReady, st.line});
            check_keys(s);
            pause(s);
            st = port_status(m, s.channel());
        }
        if ((st.modem & kLinesForData) != kLinesForData)
            report_failure(s, {kModemStatusError, kLinesForData, st.modem});
        const Received got = receive_char(m, s.channel());
        if (got.status & kTimedOut) report_failure(s, {kDtrTimeOut, kDataReady, got.status});
        if (got.data == kEnd) {
            s.put(var::kStopFlag, 1);
            break;
        }
        // A 03h is no part of the text: the position stays where it is and the tick limit starts
        // again.
        if (got.data == kGoOn) continue;
        const std::uint8_t at = s.get(var::kReceived);
        if (const auto error = classify_line_error(got.status, s.get(var::kSendText + std::uint16_t{at}), kReceiveErrors))
            report_failure(s, *error);
        s.put(static_cast<std::uint16_t>(var::kReceiveBuffer + at), got.data);
        s.put(var::kReceived, at + 1);
        // The text ends with 7Eh, and the buffer limit stops a stream that never reaches it. After
        // 40 good characters and then 80h, 41 are stored, and compare_text fails at index 40 with
        // 48h expected and 80h found.
        if (got.data >= kLastCharacter || at + 1 == var::kReceiveMax) break;
    }
    s.put(var::kReceiveRecord + 2, s.get(var::kReceived));
    // Zeroes the length byte of the record after the text, which ends the list for the display:
    // with 95 characters that record starts at offset 95 and its length is at 97.
    s.put(static_cast<std::uint16_t>(var::kReceiveBuffer + s.get(var::kReceived) + 2), 0);
    framework::screen::show(s.module.program(), s.image_offset(var::kReceiveRecord));
    // A stop, whether from 05h or from 'e' pressed here, takes effect after the received text has
    // been shown.
    if (s.get(var::kStopFlag)) s.module.abort_to_menu();
}

// Every one of the 95 characters must have come, each as it was sent: a text cut short by a character at or
// above 7Eh is missing the rest.
void compare_text(State& s)
{
    const std::uint8_t count = s.get(var::kReceived);
    for (std::uint16_t i = 0; i < var::kTextLength; ++i) {
        const std::uint8_t expected = s.get(static_cast<std::uint16_t>(var::kSendText + i));
        // A position that was never filled counts as 0, which no printable character equals, so
        // stale buffer contents cannot pass for received text.
        const std::uint8_t got = i < count ? s.get(static_cast<std::uint16_t>(var::kReceiveBuffer + i)) : 0;
        if (got != expected) report_failure(s, {kCompareError, expected, got});
    }
}

void begin(State& s)
{
    s.put(var::kStopFlag, 0);
    show_text(s.module, text::kSendRow, 0, text::kPointKeys);
    // Later passes keep the port as it is. Without the drain, no read here can swallow a handshake
    // byte the peer has already sent.
    if (s.module.pass() == 0) init_channel(s, s.channel(), false);
}

} // namespace

void point_to_point_send(State& s)
{
    begin(s);
    framework::screen::wait_ticks(s.module.program(), kStartTicks);
    sync_sender(s);
    send_text(s);
    sync_receiver(s);
    receive_text(s);
    compare_text(s);
}

void point_to_point_receive(State& s)
{
    begin(s);
    sync_receiver(s);
    // This wait has no time limit; it ends when RI, DSR and CTS are all on, or by the 's' key.
    while ((port_status(s.machine(), s.channel()).modem & kLinesForText) != kLinesForText) {
        check_keys(s);
        pause(s);
    }
    receive_text(s);
    compare_text(s);
    sync_sender(s);
    send_text(s);
}

} // namespace groups::async
