// The card modem: a modem on one of the machine's serial ports that answers AT commands, with its telephone
// line to what the profile puts there (another modem, a dial tester, or nothing).
//
// Command mode: each character is echoed; a line from "AT" to CR is a row of commands: Z (the stored settings:
// echo on, verbal results, no auto-answer), V0/V1 (numeric or verbal results; "V" alone is V0), E, Q, B, L, M,
// X, &C, &D, \N, \J and \Q (taken), &F (the factory settings), Sn=v (a register; register 16, the test register,
// takes the rest of the line as its test code and starts the local loopback when it is not 0), &T1 (the
// analogue loopback) and &T0, H or H0 (on hook), H1 (off hook), D with P or T and the number (a call), A (answer).
// Results: 0 OK, 1 CONNECT, 2 RING, 3 NO CARRIER, 4 ERROR, 6 NO DIAL TONE, as a digit and CR or as CR LF, the
// words, CR LF. A loopback sends back what it receives; a call carries it to the other end. "+++" with a second
// of silence before and after goes back to command mode ("OK"); a character received while a call is being
// set up ends it ("NO CARRIER").
//
// The far ends: another modem answers a call after a few seconds, takes the 95 characters of the test text and
// sends them back, then takes whatever else comes; with auto-answer set (S0 not 0) it calls this modem, which
// answers on the rings S0 names, sends the text, takes it back, sends "+++" and hangs up. A dial tester takes
// the dialling and never answers (no carrier after S7 seconds). No line gives no dial tone.
//
// The modem talks at the rate and format of what it last received (it follows the port), holds CTS, DSR and
// DCD on, and rings on RI. What survives a power cycle: nothing.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "machine/core/clock.h"
#include "machine/core/device.h"
#include "machine/devices/serial_line.h"
#include "machine/profile/profile.h"

namespace machine {

class CardModem : public Device, public SerialAttachment {
public:
    static constexpr Nanos kAnswerDelay = 3 * kSecond; // the far modem's rings before it answers
    static constexpr Nanos kCallDelay = 2 * kSecond;   // auto-answer set: the far modem calls this long after
    static constexpr Nanos kRingPeriod = 6 * kSecond;
    static constexpr Nanos kRingLength = 2 * kSecond;
    static constexpr std::uint16_t kTextLength = 95;   // the test text 20h..7Eh

    CardModem(Clock& clock, Profile::Serial::ModemLine line);
    CardModem(const CardModem&) = delete;
    CardModem& operator=(const CardModem&) = delete;

    // The port it answers; nullptr: none.
    void connect(SerialPortSide* port);

    void reset() override;

    void transmit(const SerialFrame& frame) override;
    void drive_control(ModemControl control) override;

private:
    enum class Mode { Command, Dialling, Loopback, Online };
    enum class Far { Idle, Answering, Calling }; // what the far modem does in a call
    enum class Event { None, Answer, NoCarrier, Ring, RingEnd, FarSends, FarHangsUp };
    struct Settings {
        bool echo = true;
        bool verbal = true;
        bool quiet = false;
        std::uint8_t s[32]{};
    };

    void take_command_char(std::uint8_t c);
    void run_command_line(std::string line);
    // One command of the line from `at`; false: ERROR.
    bool run_command(const std::string& line, std::size_t& at, int& result);
    void result(int code);
    void send_to_port(std::uint8_t c);
    void send_text(const std::string& text);
    void pump();
    void take_data(std::uint8_t c);
    void far_takes(std::uint8_t c);
    void on_event();
    void on_escape();
    void schedule(Event event, Nanos after);
    void connect_call(Far far);
    void hang_up(bool report);
    void stored_settings();
    Nanos guard_time() const;
    void drive_lines();

    Clock& clock_;
    const Profile::Serial::ModemLine line_;
    SerialPortSide* port_ = nullptr;
    Clock::TimerId output_timer_;
    Clock::TimerId event_timer_;
    Clock::TimerId escape_timer_;
    SerialFrame format_{};
    std::deque<std::uint8_t> output_;
    Settings settings_{};
    Mode mode_ = Mode::Command;
    Far far_ = Far::Idle;
    std::string command_;
    bool in_command_ = false;    // "A" seen, "T" awaited
    bool ring_ = false;
    int rings_ = 0;
    // The escape: when the last data character came, and the '+' seen after a silence.
    Nanos last_data_ = 0;
    int pluses_ = 0;
    // What the event timer is for.
    Event event_ = Event::None;
    std::string far_heard_;
};

} // namespace machine
