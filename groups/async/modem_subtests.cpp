#include <string>

#include "framework/screen/screen_calls.h"
#include "groups/async/async_texts.h"
#include "groups/async/subtests.h"
#include "machine/bios/data_area.h"

namespace groups::async {

namespace {

constexpr char kPcbMode = '3';
constexpr std::uint8_t kCr = 0x0D, kLf = 0x0A;
constexpr std::uint8_t kLastCharacter = 0x7E;
constexpr std::uint8_t kBreakFlag = 0x80; // 40:71h bit 7, the BIOS's Ctrl+Break
constexpr std::uint16_t kReplyTicks = 0x400;
constexpr std::uint16_t kNumericReplyTicks = 0x800;
constexpr std::uint8_t kLinesForReply = kCts | kDsr;

bool test_register(const AsyncForm& f) { return f.modem == ModemForm::TestRegister; }
bool six_characters(const AsyncForm& f) { return f.modem == ModemForm::AnalogueLoopbackSixCharacters; }
bool pcb_mode(State& s) { return s.module.program().header(framework::HeaderSlot::Type).byte(0) == kPcbMode; }

void wait_ticks(State& s, std::uint16_t ticks) { framework::screen::wait_ticks(s.module.program(), ticks); }
void pause(State& s) { s.machine().wait(poll_interval(s.parameters())); }

// A one-character answer among `allowed`, asked again otherwise.
char ask_choice(State& s, std::uint8_t row, std::string_view question, std::string_view allowed)
{
    for (;;) {
        const std::string a = ask(s.module, row, question, 1);
        if (a.size() == 1 && allowed.find(a[0]) != std::string_view::npos) return a[0];
    }
}

// The rate of the modem tests, on the first pass: 110 to 1200 bit/s for the test-register form, 300 to 2400 for
// the analogue-loopback forms; 8 data bits, no parity, 1 stop bit. The PCB test takes the fastest without asking.
void ask_rate(State& s, std::uint8_t row)
{
    if (test_register(s.form)) {
        if (pcb_mode(s)) return s.put(var::kParameters, 0x83);
        const char d = ask_choice(s, row, text::kRateTestRegister, "012");
        s.put(var::kParameters, ((d - '0') << 6) | 0x03);
    } else {
        if (pcb_mode(s)) return s.put(var::kParameters, 0xA3);
        const char d = ask_choice(s, row, text::kRateAnalogue, "245");
        s.put(var::kParameters, ((d - '0') << 5) | 0x03);
    }
}

// Waits for a character from the modem for at most `ticks`; false when none came.
bool character_in(State& s, std::uint16_t ticks, PortStatus& st)
{
    machine::Machine& m = s.machine();
    const std::uint16_t start = tick_count(m);
    for (;;) {
        st = port_status(m, s.channel());
        if (st.line & kDataReady) return true;
        if (static_cast<std::uint16_t>(tick_count(m) - start) >= ticks) return false;
        pause(s);
    }
}

// One character of a reply, shown on the terminal.
std::uint8_t reply_char(State& s, std::uint16_t ticks)
{
    PortStatus st;
    if (!character_in(s, ticks, st)) report_failure(s, {kRxTimeOut, kDataReady, st.line});
    if ((st.modem & kLinesForReply) != kLinesForReply) report_failure(s, {kModemStatusError, kLinesForReply, st.modem});
    const Received got = receive_char(s.machine(), s.channel());
    if (got.status & kTimedOut) report_failure(s, {kDtrTimeOut, kDataReady, got.status});
    if (const auto error = classify_line_error(got.status, got.data)) report_failure(s, *error);
    put_terminal_char(s, got.data);
    return got.data;
}

// A command, character by character, each after the transmitter is free with DSR on. The modem's echo of each
// is awaited and shown; a '+' is not echoed outside the loopback in the test-register form. The echo waits as
// long as a reply's character may: a modem that echoes nothing fails rather than holding the test for good.
void send_command(State& s, std::string_view command, bool loopback)
{
    machine::Machine& m = s.machine();
    const std::uint16_t ready_ticks = test_register(s.form) ? 0x30 : 0xA0;
    for (const char c : command) {
        const std::uint16_t start = tick_count(m);
        PortStatus st = port_status(m, s.channel());
        while (!(st.line & kHoldingEmpty)) {
            if (static_cast<std::uint16_t>(tick_count(m) - start) >= ready_ticks)
                report_failure(s, {kLineStatusError, kHoldingEmpty, st.line});
            pause(s);
            st = port_status(m, s.channel());
        }
        if (!(st.modem & kDsr)) report_failure(s, {kDtrTimeOut, kDsr, static_cast<std::uint8_t>(st.modem & kDsr)});
        if (send_char(m, s.channel(), static_cast<std::uint8_t>(c)) & kTimedOut)
            report_failure(s, classify_send_timeout(m, s.channel()));
        if (c == '+' && test_register(s.form) && !loopback) continue;
        PortStatus echo;
        if (!character_in(s, kReplyTicks, echo)) report_failure(s, {kRxTimeOut, static_cast<std::uint8_t>(c), echo.line});
        put_terminal_char(s, receive_char(m, s.channel()).data);
    }
}

void compare_reply(State& s, std::string_view expected, std::string_view got)
{
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const auto e = static_cast<std::uint8_t>(expected[i]);
        const auto g = i < got.size() ? static_cast<std::uint8_t>(got[i]) : std::uint8_t{0};
        if (e != g) report_failure(s, {kCompareError, e, g});
    }
}

std::string reply_of(State& s, std::size_t count)
{
    std::string got;
    while (got.size() < count) got.push_back(static_cast<char>(reply_char(s, kReplyTicks)));
    return got;
}

// The reply to "ATZ": the numeric '0', or the words.
void reset_reply(State& s)
{
    const std::uint8_t first = reply_char(s, kReplyTicks);
    if (first == '0') {
        reply_char(s, kReplyTicks);
        return;
    }
    compare_reply(s, "\r\nOK\r\n", std::string(1, static_cast<char>(first)) + reply_of(s, 5));
}

// The analogue-loopback forms' "OK": one line whose first two characters count (control characters before it
// skipped, at most six characters), or six characters as they come, the first two CR LF.
void ok_reply(State& s)
{
    if (six_characters(s.form)) {
        compare_reply(s, "\r\n", reply_of(s, 6));
        return;
    }
    std::string line;
    std::uint8_t c = reply_char(s, kReplyTicks);
    while (c < 0x20) c = reply_char(s, kReplyTicks);
    line.push_back(static_cast<char>(c));
    while (line.size() < 6 && !(line.size() >= 2 && line[line.size() - 2] == '\r' && line.back() == '\n'))
        line.push_back(static_cast<char>(reply_char(s, kReplyTicks)));
    compare_reply(s, "OK", line);
}

// A numeric result: its digit and CR, or a longer line to LF (or a '+'); a digit other than `expected` is the
// status itself ('3' NO CARRIER 33h, '4' ERROR 34h, '6' NO DIAL TONE 36h).
void numeric_reply(State& s, char expected)
{
    const std::uint8_t first = reply_char(s, kNumericReplyTicks);
    std::uint8_t c = reply_char(s, kNumericReplyTicks);
    while (c != kCr && c != kLf && c != '+') c = reply_char(s, kNumericReplyTicks);
    if (first != static_cast<std::uint8_t>(expected)) report_failure(s, {first, static_cast<std::uint8_t>(expected), first});
}

void drain(State& s, int count)
{
    for (int i = 0; i < count; ++i) receive_char(s.machine(), s.channel());
}

// The operator's Ctrl+Break, as the BIOS marks it: it ends a wait that has no time-out.
void check_break(State& s)
{
    machine::Machine& m = s.machine();
    const std::uint8_t flag = m.read8(machine::bda::kSegment, machine::bda::kBreakFlag);
    if (!(flag & kBreakFlag)) return;
    m.write8(machine::bda::kSegment, machine::bda::kBreakFlag, static_cast<std::uint8_t>(flag & ~kBreakFlag));
    s.module.abort_to_menu();
}

void await_char(State& s, std::uint8_t wanted)
{
    for (;;) {
        check_break(s);
        PortStatus st;
        if (!character_in(s, 1, st)) continue;
        const std::uint8_t c = receive_char(s.machine(), s.channel()).data;
        put_terminal_char(s, c);
        if (c == wanted) return;
    }
}

// 's' pressed since the last look.
bool stop_key(State& s) { return take_key(s.machine()) == 's'; }

void begin(State& s)
{
    set_terminal_cursor(s, 0, text::kReceiveRow);
    s.put(var::kSecondChannel, s.channel());
    init_channel(s, s.channel());
}

std::string text_of(State& s)
{
    std::string t;
    for (std::uint16_t i = 0; i < var::kTextLength; ++i) t.push_back(static_cast<char>(s.get(var::kSendText + i)));
    return t;
}

// The text through a call: each character as the modem takes it, then what comes back, up to 7Eh and at most
// 128, compared all through.
void send_block(State& s)
{
    for (std::uint16_t i = 0; i < var::kTextLength; ++i) {
        const std::uint8_t c = s.get(static_cast<std::uint16_t>(var::kSendText + i));
        if (send_char(s.machine(), s.channel(), c) & kTimedOut) report_failure(s, classify_send_timeout(s.machine(), s.channel()));
    }
}

void receive_block(State& s)
{
    std::string got;
    while (got.size() < var::kReceiveMax) {
        const std::uint8_t c = reply_char(s, kReplyTicks);
        got.push_back(static_cast<char>(c));
        if (c >= kLastCharacter) break;
    }
    compare_reply(s, text_of(s), got);
}

void loopback_test_register(State& s)
{
    send_command(s, "ATZ\r", true);
    reset_reply(s);
    wait_ticks(s, 24);
    // The modem's test register, a different test code on every other pass.
    send_command(s, (s.module.pass() & 1) ? "ATS16=1C1D\r" : "ATS16=1A\r", true);
    compare_reply(s, "\r\nCONNECT\r\n", reply_of(s, 11));
    wait_ticks(s, 32);
    exchange_characters(s);
    wait_ticks(s, 48);
    send_command(s, "+++", true);
    wait_ticks(s, 16);
    compare_reply(s, "\r\nOK\r\n", reply_of(s, 6));
}

void loopback_analogue(State& s)
{
    const bool six = six_characters(s.form);
    if (six) s.machine().busy_loop(65535);
    send_command(s, "ATZ\r", true);
    ok_reply(s);
    wait_ticks(s, 24);
    send_command(s, "AT&F\\N1\\J1\\Q0\r", true);
    ok_reply(s);
    wait_ticks(s, 24);
    send_command(s, s.get(var::kModemLine) == '2' ? "ATB0\r" : "ATB1\r", true);
    ok_reply(s);
    wait_ticks(s, 32);
    send_command(s, six ? "ATS9=3S10=7\r" : "ATS10=7\r", true);
    ok_reply(s);
    wait_ticks(s, 32);
    send_command(s, "AT&T1\r", true);
    wait_ticks(s, six ? 16 : 48);
    drain(s, 1);
    wait_ticks(s, 16);
    drain(s, 2);
    exchange_characters(s);
    wait_ticks(s, six ? 48 : 80);
    send_command(s, "+++", true);
    wait_ticks(s, 16);
    ok_reply(s);
    wait_ticks(s, 48);
    drain(s, 1);
    send_command(s, "AT&T0\r", true);
    ok_reply(s);
    wait_ticks(s, 32);
}

void originate(State& s)
{
    send_command(s, "ATZ\r", false);
    reset_reply(s);
    wait_ticks(s, 24);
    send_command(s, "ATV\r", false);
    numeric_reply(s, '0');
    const std::string number = s.v.text(var::kPhone, s.get(var::kPhoneLength));
    send_command(s, (s.get(var::kModemDialling) == '1' ? "ATDP" : "ATDT") + number + "\r", false);
    numeric_reply(s, '1');
    wait_ticks(s, 80);
    send_block(s);
    receive_block(s);
    wait_ticks(s, 48);
    send_command(s, "+++", false);
    numeric_reply(s, '0');
    send_command(s, "ATH\r", false);
    numeric_reply(s, '0');
    wait_ticks(s, 16);
}

void answer(State& s)
{
    send_command(s, "ATZ\r", false);
    reset_reply(s);
    send_command(s, "ATV\r", false);
    numeric_reply(s, '0');
    send_command(s, "ATS0=1\r", false);
    numeric_reply(s, '0');
    await_char(s, '2');
    await_char(s, '1');
    reply_char(s, kNumericReplyTicks); // the CR of the result
    while ((port_status(s.machine(), s.channel()).modem & kLinesForReply) != kLinesForReply) {
        check_break(s);
        pause(s);
    }
    receive_block(s);
    send_block(s);
    const std::uint8_t plus = reply_char(s, kReplyTicks);
    if (plus != '+') report_failure(s, {kCompareError, '+', plus});
    await_char(s, '3');
    drain(s, 2);
}

} // namespace

void modem_loopback(State& s)
{
    if (s.module.pass() == 0) {
        ask_rate(s, text::kModemQuestionRow);
        if (!test_register(s.form))
            s.put(var::kModemLine, pcb_mode(s) ? '1' : ask_choice(s, text::kModemQuestionRow + 2, text::kLineMode, "12"));
    }
    begin(s);
    if (test_register(s.form)) loopback_test_register(s);
    else loopback_analogue(s);
}

void modem_on_line(State& s)
{
    if (s.module.pass() == 0) {
        Module& m = s.module;
        s.put(var::kModemMode, ask_choice(s, text::kModemQuestionRow, text::kCallMode, "12"));
        ask_rate(s, text::kModemQuestionRow + 2);
        if (s.get(var::kModemMode) == '1') {
            s.put(var::kModemDialling, ask_choice(s, text::kModemQuestionRow + 4, text::kDialling, "12"));
            // The number is kept in its own room, no longer than the room.
            const std::string number = ask(m, text::kModemQuestionRow + 6, text::kTelephone, var::kPhoneMax);
            const auto length = static_cast<std::uint8_t>(std::min<std::size_t>(number.size(), var::kPhoneMax));
            s.put(var::kPhoneLength, length);
            s.v.set_text(var::kPhone, number.substr(0, length));
        }
    }
    begin(s);
    if (s.get(var::kModemMode) == '1') originate(s);
    else answer(s);
}

void dial_tester(State& s)
{
    if (s.module.pass() == 0) {
        s.put(var::kModemDialling, ask_choice(s, text::kModemQuestionRow, text::kDialTester, "12"));
        ask_rate(s, text::kModemQuestionRow + 2);
    }
    begin(s);
    show_text(s.module, text::kStopKeyRow, 0, text::kStopKey);
    send_command(s, "ATZ\r", false);
    reset_reply(s);
    wait_ticks(s, 24);
    send_command(s, "ATV\r", false);
    numeric_reply(s, '0');
    const bool pulse = s.get(var::kModemDialling) == '1';
    for (bool stop = false; !stop;) {
        send_command(s, pulse ? "ATDP123456789012\r" : "ATDT123456789*0#\r", false);
        // The dial tester counts the dialling meanwhile; the operator's 's' is looked for every tick.
        for (std::uint16_t t = 0; t < (pulse ? 480 : 160) && !stop; ++t) {
            wait_ticks(s, 1);
            stop = stop_key(s);
        }
        send_command(s, "ATH\r", false);
        wait_ticks(s, 16);
        stop = stop || stop_key(s);
    }
    send_command(s, "ATH1\r", false);
    wait_ticks(s, 16);
    send_command(s, "ATH\r", false);
    wait_ticks(s, 16);
}

} // namespace groups::async
