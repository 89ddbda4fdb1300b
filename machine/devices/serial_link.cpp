#include "machine/devices/serial_link.h"

namespace machine {

namespace {

constexpr std::uint8_t kDtrBit = 0x01, kRtsBit = 0x02;

} // namespace

std::array<std::uint8_t, kLinkMessageBytes> encode_link_message(const LinkMessage& m)
{
    std::array<std::uint8_t, kLinkMessageBytes> b{};
    b[0] = static_cast<std::uint8_t>(m.kind);
    b[1] = static_cast<std::uint8_t>((m.lines.dtr ? kDtrBit : 0) | (m.lines.rts ? kRtsBit : 0));
    b[2] = m.frame.data;
    b[3] = m.frame.format;
    b[4] = static_cast<std::uint8_t>(m.frame.divisor);
    b[5] = static_cast<std::uint8_t>(m.frame.divisor >> 8);
    for (int i = 0; i < 8; ++i) b[8 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(m.at >> (8 * i));
    return b;
}

std::optional<LinkMessage> decode_link_message(std::span<const std::uint8_t, kLinkMessageBytes> b)
{
    if (b[0] < static_cast<std::uint8_t>(LinkMessage::Kind::Hello) ||
        b[0] > static_cast<std::uint8_t>(LinkMessage::Kind::Bye))
        return std::nullopt;
    if ((b[1] & ~(kDtrBit | kRtsBit)) || (b[3] & 0xC0) || b[6] || b[7]) return std::nullopt;
    LinkMessage m;
    m.kind = static_cast<LinkMessage::Kind>(b[0]);
    m.lines = {.dtr = (b[1] & kDtrBit) != 0, .rts = (b[1] & kRtsBit) != 0};
    m.frame = {.data = b[2], .format = b[3], .divisor = static_cast<std::uint16_t>(b[4] | b[5] << 8)};
    for (int i = 0; i < 8; ++i) m.at |= Nanos{b[8 + static_cast<std::size_t>(i)]} << (8 * i);
    return m;
}

LinkMessage link_hello()
{
    return {.kind = LinkMessage::Kind::Hello, .at = kLinkMark, .frame = {.data = kLinkVersion, .format = 0, .divisor = 0}};
}

SerialLink::SerialLink(Clock& clock, LinkTransport& transport)
    : clock_(clock), transport_(transport), horizon_timer_(clock.add_timer([this](Nanos) { at_horizon(); })),
      arrival_timer_(clock.add_timer([this](Nanos) { deliver_due(); }))
{
}

SerialLink::~SerialLink()
{
    clock_.disarm(horizon_timer_);
    clock_.disarm(arrival_timer_);
}

void SerialLink::connect(SerialPortSide& port)
{
    port_ = &port;
    send({.kind = LinkMessage::Kind::Time, .at = clock_.now()});
    arm_timers();
}

void SerialLink::hang_up()
{
    if (hung_up_) return;
    hung_up_ = true;
    if (!gone_) transport_.send({.kind = LinkMessage::Kind::Bye, .at = clock_.now()});
    gone_ = true;
    arrivals_.clear();
    clock_.disarm(horizon_timer_);
    clock_.disarm(arrival_timer_);
}

void SerialLink::transmit(const SerialFrame& frame)
{
    send({.kind = LinkMessage::Kind::Frame, .at = clock_.now(), .frame = frame});
}

void SerialLink::drive_control(ModemControl control)
{
    send({.kind = LinkMessage::Kind::Lines, .at = clock_.now(), .lines = control});
}

// A send that fails leaves the far side's last words to be read: its goodbye, or the end of the line.
void SerialLink::send(LinkMessage message)
{
    if (!gone_) transport_.send(message);
}

// The clock has come as far as the far side's word lets it: say where this side stands, then hear the far side
// until its word reaches past now, or it goes.
void SerialLink::at_horizon()
{
    if (gone_) return;
    send({.kind = LinkMessage::Kind::Time, .at = clock_.now()});
    while (!gone_ && (!heard_ || far_time_ + kCableDelay - 1 <= clock_.now())) {
        const std::optional<LinkMessage> m = transport_.receive();
        if (!m) {
            lose_far_side();
            break;
        }
        take(*m);
    }
    // Everything the far side has said already is taken too: its latest word, not the first that lets the clock
    // on, sets how far it may go before the next wait.
    while (!gone_ && transport_.ready()) {
        const std::optional<LinkMessage> m = transport_.receive();
        if (!m) {
            lose_far_side();
            break;
        }
        take(*m);
    }
    arm_timers();
}

void SerialLink::take(const LinkMessage& m)
{
    if (m.kind == LinkMessage::Kind::Hello) return lose_far_side("the far side said hello again");
    if (heard_ && m.at < far_time_) return lose_far_side("the far side's time went back");
    far_time_ = m.at;
    heard_ = true;
    switch (m.kind) {
    case LinkMessage::Kind::Frame:
    case LinkMessage::Kind::Lines: arrivals_.push_back({m.at + kCableDelay, m}); break;
    case LinkMessage::Kind::Bye: gone_ = true; break;
    default: break;
    }
}

void SerialLink::deliver_due()
{
    while (!arrivals_.empty() && arrivals_.front().due <= clock_.now()) {
        const LinkMessage m = arrivals_.front().message;
        arrivals_.pop_front();
        if (!port_) continue;
        if (m.kind == LinkMessage::Kind::Frame) port_->receive(m.frame);
        else port_->drive_status(crossed(m.lines));
    }
    arm_timers();
}

void SerialLink::arm_timers()
{
    if (!arrivals_.empty()) clock_.arm(arrival_timer_, arrivals_.front().due);
    else clock_.disarm(arrival_timer_);
    if (gone_) clock_.disarm(horizon_timer_);
    else clock_.arm(horizon_timer_, heard_ ? far_time_ + kCableDelay - 1 : clock_.now());
}

void SerialLink::lose_far_side(std::string problem)
{
    gone_ = true;
    if (problem_.empty()) problem_ = std::move(problem);
}

} // namespace machine
