// A serial cable to another machine: what the far port sends and how it drives its modem lines, carried by the
// host between two machines that each run on their own virtual clock. The cable is wired as the board-to-board
// cable (`crossed`) and carries everything with a fixed delay, `kCableDelay`.
//
// Each machine stays deterministic on its side. Every message is stamped with its sender's virtual time, which
// is also a promise: nothing the sender does later happens earlier. What the far side does reaches this side
// `kCableDelay` after it happened there, so this machine's clock may run up to the far side's last stamp plus
// the delay, and no further: there a timer of the link waits (through the host's transport) until the far side
// has said more, having first said where this side stands, so two machines that wait for each other always move
// on. A far side that has gone (it said goodbye, the transport lost it, or it broke the protocol) is a line
// that goes quiet: what it sent before still arrives, its modem lines stay as they were, and this machine's
// clock runs free again. How long a wait for the far side may last in the host's time is the transport's
// concern: every one of its waits is bounded.
//
// Messages are 16 bytes on the wire, little-endian: the kind, the modem lines (bit 0 DTR, bit 1 RTS), the
// frame's byte, format and divisor, two zero bytes, then the time in nanoseconds. A hello opens each direction
// and carries the protocol's version in place of the byte and its mark in place of the time.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>

#include "machine/core/clock.h"
#include "machine/devices/serial_line.h"

namespace machine {

struct LinkMessage {
    enum class Kind : std::uint8_t { Hello = 1, Time = 2, Lines = 3, Frame = 4, Bye = 5 };
    Kind kind = Kind::Time;
    Nanos at = 0;
    ModemControl lines{};
    SerialFrame frame{};
    friend bool operator==(const LinkMessage&, const LinkMessage&) = default;
};

inline constexpr std::size_t kLinkMessageBytes = 16;
inline constexpr std::uint8_t kLinkVersion = 1;
inline constexpr Nanos kLinkMark = 0x4B4E494C47444350; // "PCDGLINK"

std::array<std::uint8_t, kLinkMessageBytes> encode_link_message(const LinkMessage& m);
// Nothing for bytes that are no message of the protocol.
std::optional<LinkMessage> decode_link_message(std::span<const std::uint8_t, kLinkMessageBytes> bytes);
LinkMessage link_hello();

// How the host carries the messages.
class LinkTransport {
public:
    virtual ~LinkTransport() = default;
    // False when the far side can no longer be reached; what it sent before may still be received.
    virtual bool send(const LinkMessage& message) = 0;
    // The far side's next message, waited for at most the host's bound; nothing when the far side has gone
    // (closed, lost, silent beyond the bound, or sending what is no message).
    virtual std::optional<LinkMessage> receive() = 0;
    // Whether a receive would return at once (a message is there, or the end of the line).
    virtual bool ready() = 0;
};

class SerialLink : public SerialAttachment {
public:
    static constexpr Nanos kCableDelay = 1 * kMillisecond;

    SerialLink(Clock& clock, LinkTransport& transport);
    ~SerialLink() override;
    SerialLink(const SerialLink&) = delete;
    SerialLink& operator=(const SerialLink&) = delete;

    // Joins the far side to `port` (what the port's connector drives): from now on this machine's clock keeps
    // behind the far side's.
    void connect(SerialPortSide& port);
    // This side goes: the far side hears it, and nothing more comes from it.
    void hang_up();

    bool far_side_gone() const { return gone_; }
    // Why the far side counts as gone, when it broke the protocol; empty otherwise.
    const std::string& problem() const { return problem_; }

    void transmit(const SerialFrame& frame) override;
    void drive_control(ModemControl control) override;

private:
    struct Arrival {
        Nanos due;
        LinkMessage message;
    };
    void send(LinkMessage message);
    void at_horizon();
    void take(const LinkMessage& message);
    void deliver_due();
    void arm_timers();
    void lose_far_side(std::string problem = {});

    Clock& clock_;
    LinkTransport& transport_;
    SerialPortSide* port_ = nullptr;
    Clock::TimerId horizon_timer_;
    Clock::TimerId arrival_timer_;
    Nanos far_time_ = 0; // the far side's last stamp
    bool heard_ = false; // a stamp has come
    bool gone_ = false;
    bool hung_up_ = false;
    std::deque<Arrival> arrivals_;
    std::string problem_;
};

} // namespace machine
