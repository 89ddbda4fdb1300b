/*
 * Sends the characters 20h to 7Eh out of one serial channel and checks each as it arrives at a
 * second, stopping on the first pass that matches to the end. The sub-tests choose the pair
 * through two module variables, set up the ports and put up the labels, then hand over to the
 * shared exchange loop. A wrap-around names the same channel as sender and receiver; the
 * board-to-board test runs the loop once in each direction. Waits are measured by the clock or the
 * BIOS tick count, as the form says.
 */
#include "groups/async/async_texts.h"
#include "groups/async/subtests.h"

namespace groups::async {

namespace {

constexpr std::uint8_t kFirstCharacter = 0x20, kLastCharacter = 0x7E;
constexpr std::uint16_t kDataReadyPolls = 65535;
constexpr std::uint8_t kPrimeByte = 0x06;

std::uint16_t wait_ticks(const AsyncForm& f) { return f.exchange_wait == ExchangeWait::Ticks96 ? 96 : 48; }

// A wait in the form's measure: from now, the time of 65535 polls, or its ticks on the BIOS tick count.
struct Wait {
    Wait(State& s) : s(s), start_time(s.machine().clock().now()), start_ticks(tick_count(s.machine())) {}
    bool over()
    {
        if (s.form.exchange_wait == ExchangeWait::PollCount)
            return s.machine().clock().now() - start_time >= kDataReadyPolls * kStatusPollTime;
        // The difference is cut to 16 bits so that a wrap of the count does no harm: from FFF0h to
        // 0050h is 60h, the full 96 ticks.
        return static_cast<std::uint16_t>(tick_count(s.machine()) - start_ticks) >= wait_ticks(s.form);
    }
    State& s;
    machine::Nanos start_time;
    std::uint16_t start_ticks;
};

void show_labels(State& s)
{
    show_text(s.module, text::kFieldRow, 0, text::kReceiveLabel);
    show_text(s.module, text::kSendRow, 0, text::kSendLabel);
}

// Sends `c` on the channel; a time-out is tried again for the form's ticks before it counts.
std::uint8_t send_in_time(State& s, std::uint8_t c)
{
    Wait wait(s);
    for (;;) {
        const std::uint8_t status = send_char(s.machine(), s.channel(), c);
        // With the poll-count form the first status is returned even if it is a time-out; the tick
        // forms send the same character again until it goes out or the wait is over.
        if (!(status & kTimedOut) || s.form.exchange_wait == ExchangeWait::PollCount || wait.over()) return status;
    }
}

bool data_ready_in_time(State& s)
{
    Wait wait(s);
    while (!(port_status(s.machine(), s.second_channel()).line & kDataReady)) {
        if (wait.over()) return false;
        s.machine().wait(poll_interval(s.parameters()));
    }
    return true;
}

// The generation-2 board test's first step: a byte from the receiving channel, and two reads at the sending one.
void prime_receiver(State& s)
{
    machine::Machine& m = s.machine();
    init_port(m, s.second_channel(), s.parameters());
    send_char(m, s.second_channel(), kPrimeByte);
    // Both results are dropped, so a time-out in these reads is not reported.
    receive_char(m, s.channel());
    receive_char(m, s.channel());
}

} // namespace

void init_channel(State& s, std::uint8_t channel, bool drain)
{
    const std::uint8_t status = init_port(s.machine(), channel, s.parameters());
    if (status == 0) report_failure(s, {kDtrTimeOut, kLineGood, status});
    // The two reads discard what the receiver may still hold when the line status is not the good
    // one.
    if (status == kLineGood || !drain) return;
    receive_char(s.machine(), channel);
    receive_char(s.machine(), channel);
}

void exchange_characters(State& s)
{
    s.put(var::kNextSend, kFirstCharacter);
    s.put(var::kNextExpected, kFirstCharacter);
    // Only the sending port is set up here; a separate receiving port must have been initialised
    // by the caller.
    const std::uint8_t status = init_port(s.machine(), s.channel(), s.parameters());
    if (status != kLineGood) report_failure(s, {kLineStatusError, kLineGood, status});
    for (;;) {
        if (send_in_time(s, s.get(var::kNextSend)) & kTimedOut)
            report_failure(s, classify_send_timeout(s.machine(), s.channel()));
        s.put(var::kNextSend, s.get(var::kNextSend) + 1);
        const std::uint8_t expected = s.get(var::kNextExpected);
        if (!data_ready_in_time(s)) report_failure(s, {kRxTimeOut, kFirstCharacter, kFirstCharacter});
        const Received got = receive_char(s.machine(), s.second_channel());
        if (got.status & kTimedOut) report_failure(s, {kDtrTimeOut, expected, got.status});
        // Shown before the checks, so a wrong character is on the screen too.
        put_terminal_char(s, got.data);
        const std::uint8_t mask = s.form.line_error_mask;
        if (const auto error = classify_line_error(got.status, expected, mask, (mask & 0x10) != 0))
            report_failure(s, *error);
        if (got.data != expected) report_failure(s, {kCompareError, expected, got.data});
        if (expected == kLastCharacter) return;
        s.put(var::kNextExpected, expected + 1);
    }
}

void wrap_around(State& s)
{
    s.put(var::kSecondChannel, s.channel());
    show_labels(s);
    set_terminal_cursor(s, 0, text::kReceiveRow);
    init_channel(s, s.channel());
    exchange_characters(s);
}

void board_to_board(State& s)
{
    Module& m = s.module;
    s.put(var::kChannel, 0);
    s.put(var::kSecondChannel, 1);
    show_labels(s);
    show_text(m, text::kFieldRow, text::kFieldColumn, text::kOneToTwo);
    set_terminal_cursor(s, 0, text::kReceiveRow);
    init_channel(s, 1);
    init_channel(s, 0);
    if (s.form.board_primes_receiver) prime_receiver(s);
    exchange_characters(s);

    clear(m, text::kReceiveRow, 0, 2 * 80);
    show_text(m, text::kFieldRow, text::kFieldColumn, text::kTwoToOne);
    set_terminal_cursor(s, 0, text::kReceiveRow);
    init_channel(s, 0);
    init_channel(s, 1);
    // The roles change only now, and the priming and the exchange read them from these variables;
    // both must be swapped before either runs.
    s.put(var::kChannel, 1);
    s.put(var::kSecondChannel, 0);
    if (s.form.board_primes_receiver) prime_receiver(s);
    exchange_characters(s);
    s.put(var::kChannel, 0);
    s.put(var::kSecondChannel, 1);
}

} // namespace groups::async
