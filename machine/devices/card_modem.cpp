/*
 * Plays a modem and its far end, driven by characters from transmit() and by three clock timers.
 * The mode decides whether a character goes into the command line, ends a call being set up, or is
 * data. Results, echoes and the far end's text share one output queue, which pump() empties a
 * frame at a time. Rings, answers and hang-ups share one event timer, so scheduling an event
 * replaces the one pending. The far end's state is kept apart from the mode, so a call outlives
 * the escape to command mode.
 */
#include "machine/devices/card_modem.h"

#include <cctype>

namespace machine {

namespace {

constexpr std::uint8_t kCr = 0x0D, kBackspace = 0x08;
constexpr int kOk = 0, kConnect = 1, kRing = 2, kNoCarrier = 3, kError = 4, kNoDialTone = 6;
constexpr std::uint8_t kFirstText = 0x20;

const char* result_word(int code)
{
    switch (code) {
    case kOk: return "OK";
    case kConnect: return "CONNECT";
    case kRing: return "RING";
    case kNoCarrier: return "NO CARRIER";
    case kNoDialTone: return "NO DIAL TONE";
    default: return "ERROR";
    }
}

// The digits at `at`, as a number (0 when there are none), `at` moved past them.
unsigned digits(const std::string& line, std::size_t& at)
{
    // A missing number counts as 0, so "ATV" means V0 and "ATH" means H0.
    unsigned n = 0;
    while (at < line.size() && std::isdigit(static_cast<unsigned char>(line[at]))) n = n * 10 + unsigned(line[at++] - '0');
    return n;
}

} // namespace

CardModem::CardModem(Clock& clock, Profile::Serial::ModemLine line)
    : clock_(clock), line_(line), output_timer_(clock.add_timer([this](Nanos) { pump(); })),
      event_timer_(clock.add_timer([this](Nanos) { on_event(); })),
      escape_timer_(clock.add_timer([this](Nanos) { on_escape(); }))
{
    reset();
}

void CardModem::connect(SerialPortSide* port)
{
    port_ = port;
    drive_lines();
}

void CardModem::reset()
{
    clock_.disarm(output_timer_);
    clock_.disarm(event_timer_);
    clock_.disarm(escape_timer_);
    output_.clear();
    command_.clear();
    far_heard_.clear();
    stored_settings();
    mode_ = Mode::Command;
    far_ = Far::Idle;
    event_ = Event::None;
    ring_ = false;
    rings_ = 0;
    pluses_ = 0;
    last_data_ = 0;
    format_ = {};
    drive_lines();
}

// Registers not named here go to 0, S0 among them. A ring already scheduled is not cancelled:
// reset() disarms the timers and Z hangs up first, but &F does neither.
void CardModem::stored_settings()
{
    settings_ = {};
    settings_.s[2] = '+';
    settings_.s[7] = 50;  // seconds to wait for a carrier
    settings_.s[12] = 50; // the escape's guard time, in 20 ms
}

// With S12 at 50 this is 50 * 20 ms = 1 second.
Nanos CardModem::guard_time() const { return Nanos{settings_.s[12]} * 20 * kMillisecond; }

void CardModem::drive_lines()
{
    if (port_) port_->drive_status({.cts = true, .dsr = true, .ri = ring_, .dcd = true});
}

// The port's control lines have no effect here, so a program cannot end a call through them.
void CardModem::drive_control(ModemControl) {}

void CardModem::transmit(const SerialFrame& frame)
{
    // Stored before anything is sent, so even the echo of this character goes out at its own rate.
    format_ = frame;
    const std::uint8_t c = frame.data;
    switch (mode_) {
    case Mode::Command: take_command_char(c); break;
    case Mode::Dialling: hang_up(true); break; // any character ends the call being set up
    case Mode::Loopback:
    case Mode::Online: take_data(c); break;
    }
}

void CardModem::take_command_char(std::uint8_t c)
{
    // The echo precedes any editing, so a backspace is echoed as well.
    if (settings_.echo) send_to_port(c);
    if (c == kBackspace) {
        if (!command_.empty()) command_.pop_back();
        return;
    }
    if (c != kCr) {
        command_.push_back(static_cast<char>(std::toupper(c)));
        return;
    }
    // The buffer is emptied before the line runs, and a line without AT is dropped with no result.
    // Text before the first AT is skipped: "+++ATH1" runs H1.
    std::string line;
    line.swap(command_);
    const std::size_t at = line.find("AT");
    if (at != std::string::npos) run_command_line(line.substr(at + 2));
}

void CardModem::run_command_line(std::string line)
{
    // Commands already run keep their effect when a later one gives ERROR. A bare AT gives OK. The
    // result uses the settings the line has just made: "ATV" is answered with 0 and CR.
    int code = kOk;
    for (std::size_t at = 0; at < line.size();) {
        const Mode before = mode_;
        if (!run_command(line, at, code)) {
            result(kError);
            return;
        }
        if (mode_ != before || code != kOk) break; // a call, a test or a result ends the line
    }
    if (mode_ == Mode::Dialling) return; // the call's outcome is the result
    result(code);
}

bool CardModem::run_command(const std::string& line, std::size_t& at, int& code)
{
    const char c = line[at++];
    switch (c) {
    case ' ': return true;
    case 'Z':
        digits(line, at);
        hang_up(false);
        stored_settings();
        return true;
    case 'V': settings_.verbal = digits(line, at) != 0; return true;
    case 'E': settings_.echo = digits(line, at) != 0; return true;
    case 'Q': settings_.quiet = digits(line, at) != 0; return true;
    case 'B':
    case 'L':
    case 'M':
    case 'X': digits(line, at); return true;
    case 'H':
        if (digits(line, at) == 0) hang_up(false);
        return true;
    // The far end is still in the call after an escape, so O can go back to it.
    case 'O':
        if (far_ == Far::Idle) code = kNoCarrier;
        else {
            mode_ = Mode::Online;
            code = kConnect;
        }
        return true;
    case 'A':
        // Answering works only during a ring. connect_call() schedules the far end's text, which
        // replaces the pending end of the ring.
        if (!ring_ && event_ != Event::RingEnd) {
            code = kNoCarrier;
            return true;
        }
        connect_call(Far::Calling);
        code = kConnect;
        return true;
    case 'S': {
        // A missing '=' is an error. Registers from 32 up are taken without being stored, which
        // keeps the write inside the array.
        const unsigned n = digits(line, at);
        if (at >= line.size() || line[at] != '=') return false;
        ++at;
        if (n == 16) {
            // The test register takes the test code, the rest of the line; any but 0 runs the local loopback.
            const std::string test = line.substr(at);
            at = line.size();
            if (!test.empty() && test != "0") {
                mode_ = Mode::Loopback;
                code = kConnect;
            }
            return true;
        }
        const unsigned value = digits(line, at);
        if (n < sizeof settings_.s) settings_.s[n] = static_cast<std::uint8_t>(value);
        // Auto-answer set: the far modem calls.
        if (n == 0 && value && line_ == Profile::Serial::ModemLine::Modem && far_ == Far::Idle) {
            rings_ = 0;
            schedule(Event::Ring, kCallDelay);
        }
        return true;
    }
    case '&': {
        if (at >= line.size()) return false;
        const char what = line[at++];
        const unsigned n = digits(line, at);
        if (what == 'F') stored_settings();
        if (what == 'T' && n == 1) {
            mode_ = Mode::Loopback;
            code = kConnect;
        }
        if (what == 'T' && n == 0 && mode_ == Mode::Loopback) mode_ = Mode::Command;
        return true;
    }
    case '\\':
        if (at >= line.size()) return false;
        ++at;
        digits(line, at);
        return true;
    case 'D': {
        while (at < line.size() && (line[at] == 'P' || line[at] == 'T' || line[at] == ' ')) ++at;
        // Everything after D is taken as the number, so no command can follow it on the line.
        at = line.size(); // the number
        if (line_ == Profile::Serial::ModemLine::None) {
            code = kNoDialTone;
            return true;
        }
        // From here the event timer decides: an answer after 3 seconds, or no carrier after S7
        // seconds, 50 unless changed.
        mode_ = Mode::Dialling;
        if (line_ == Profile::Serial::ModemLine::Modem) schedule(Event::Answer, kAnswerDelay);
        else schedule(Event::NoCarrier, Nanos{settings_.s[7]} * kSecond);
        return true;
    }
    default: return false;
    }
}

void CardModem::result(int code)
{
    if (settings_.quiet) return;
    if (!settings_.verbal) {
        send_to_port(static_cast<std::uint8_t>('0' + code));
        send_to_port(kCr);
        return;
    }
    send_text("\r\n");
    send_text(result_word(code));
    send_text("\r\n");
}

void CardModem::send_text(const std::string& text)
{
    for (const char c : text) send_to_port(static_cast<std::uint8_t>(c));
}

// What goes to the port leaves one frame after the other at the port's own rate.
void CardModem::send_to_port(std::uint8_t c)
{
    // The timer is armed only when idle; otherwise each new character would postpone the frame
    // already under way.
    output_.push_back(c);
    if (!clock_.armed(output_timer_)) clock_.arm(output_timer_, clock_.now() + frame_time(format_.format, format_.divisor));
}

void CardModem::pump()
{
    if (output_.empty()) return;
    SerialFrame f = format_;
    f.data = output_.front();
    output_.pop_front();
    if (port_) port_->receive(f);
    if (!output_.empty()) clock_.arm(output_timer_, clock_.now() + frame_time(format_.format, format_.divisor));
}

// A data character: back to the port in the loopback, to the far end in a call; "+++" after a silence, with a
// silence after it, is the escape to command mode.
void CardModem::take_data(std::uint8_t c)
{
    const Nanos now = clock_.now();
    const bool silent_before = now - last_data_ >= guard_time();
    // Silence is asked for only before the first plus. In "a+++" the first plus comes right after
    // the a, so the count stays 0.
    if (c == settings_.s[2] && (pluses_ > 0 || silent_before)) ++pluses_;
    else pluses_ = 0;
    last_data_ = now;
    clock_.disarm(escape_timer_);
    // The escape takes effect only if the guard time passes without another character, since each
    // one disarms the timer. A fourth plus makes the run plain data.
    if (pluses_ == 3) clock_.arm(escape_timer_, now + guard_time());
    if (pluses_ > 3) pluses_ = 0;
    if (mode_ == Mode::Loopback) send_to_port(c);
    else far_takes(c);
}

void CardModem::on_escape()
{
    pluses_ = 0;
    mode_ = Mode::Command;
    result(kOk);
}

void CardModem::far_takes(std::uint8_t c)
{
    // Once 95 characters are in, the rest is ignored, so the reply below happens once in each
    // call. connect_call() empties the buffer.
    if (far_heard_.size() >= kTextLength) return;
    far_heard_.push_back(static_cast<char>(c));
    if (far_heard_.size() < kTextLength) return;
    if (far_ == Far::Answering) send_text(far_heard_); // the answering side sends the text back
    if (far_ == Far::Calling) {
        // The caller has its text back: it leaves the line.
        send_text("+++");
        schedule(Event::FarHangsUp, guard_time() + kSecond);
    }
}

void CardModem::connect_call(Far far)
{
    far_ = far;
    mode_ = Mode::Online;
    far_heard_.clear();
    ring_ = false;
    drive_lines();
    if (far == Far::Calling) schedule(Event::FarSends, kSecond);
}

void CardModem::hang_up(bool report)
{
    // Read before the state is cleared: only a call, up or being dialled, is reported as lost.
    const bool in_call = far_ != Far::Idle || mode_ == Mode::Dialling;
    far_ = Far::Idle;
    mode_ = Mode::Command;
    far_heard_.clear();
    clock_.disarm(event_timer_);
    event_ = Event::None;
    if (ring_) {
        ring_ = false;
        drive_lines();
    }
    if (report && in_call) result(kNoCarrier);
}

void CardModem::schedule(Event event, Nanos after)
{
    event_ = event;
    clock_.arm(event_timer_, clock_.now() + after);
}

void CardModem::on_event()
{
    // Cleared before the switch because the handlers may schedule the next event, which a later
    // clear would wipe out.
    const Event e = event_;
    event_ = Event::None;
    switch (e) {
    case Event::None: return;
    case Event::Answer:
        connect_call(Far::Answering);
        result(kConnect);
        return;
    case Event::NoCarrier: hang_up(true); return;
    case Event::Ring:
        ring_ = true;
        ++rings_;
        drive_lines();
        result(kRing);
        schedule(Event::RingEnd, kRingLength);
        return;
    case Event::RingEnd:
        ring_ = false;
        drive_lines();
        // With S0 = 2 the first ring ends with rings_ at 1, so the line is quiet for 6 - 2 = 4
        // seconds and rings again; the second ring is answered. With S0 = 0 it rings on until A or
        // a hang-up.
        if (settings_.s[0] && rings_ >= settings_.s[0]) {
            connect_call(Far::Calling);
            result(kConnect);
        } else {
            schedule(Event::Ring, kRingPeriod - kRingLength);
        }
        return;
    case Event::FarSends:
        for (std::uint16_t i = 0; i < kTextLength; ++i) send_to_port(static_cast<std::uint8_t>(kFirstText + i));
        return;
    case Event::FarHangsUp: hang_up(true); return;
    }
}

} // namespace machine
