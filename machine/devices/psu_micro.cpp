#include "machine/devices/psu_micro.h"

namespace machine {

namespace {

std::uint8_t hex_value(char c)
{
    if (c >= '0' && c <= '9') return static_cast<std::uint8_t>(c - '0');
    if (c >= 'A' && c <= 'F') return static_cast<std::uint8_t>(c - 'A' + 10);
    if (c >= 'a' && c <= 'f') return static_cast<std::uint8_t>(c - 'a' + 10);
    return 0;
}

} // namespace

PsuMicro::PsuMicro(const Clock& clock, const Profile& profile)
    : clock_(clock), state_(profile.psu_micro.state), first_index_(profile.psu_micro.first_index)
{
    const std::string& v = profile.psu_micro.version;
    for (std::size_t i = 1; i < v.size(); ++i)
        if (v[i] != '.') digits_.push_back(hex_value(v[i]));
    reset();
}

void PsuMicro::reset()
{
    attention_ = false;
    answer_waiting_ = false;
    answer_latch_ = 0xFF;
    busy_until_ = 0;
}

std::uint8_t PsuMicro::status() const
{
    if (state_ == Profile::PsuMicro::State::StuckBusy || clock_.now() < busy_until_) return kBusy;
    return answer_waiting_ && state_ == Profile::PsuMicro::State::Healthy ? kReady : 0x00;
}

std::uint8_t PsuMicro::in8(std::uint16_t port)
{
    if (port == kStatusPort) return status();
    if (!(status() & kReady)) return 0xFF;
    answer_waiting_ = false;
    const std::uint8_t a = answer_latch_;
    answer_latch_ = 0xFF;
    return a;
}

void PsuMicro::out8(std::uint16_t port, std::uint8_t value)
{
    if (port == kCommandPort) {
        attention_ = value == kAttention;
        return;
    }
    if (!attention_) return;
    attention_ = false;
    answer_latch_ = answer_to(value);
    answer_waiting_ = true;
    busy_until_ = clock_.now() + kAnswerTime;
}

std::uint8_t PsuMicro::answer_to(std::uint8_t code) const
{
    const int i = code - first_index_;
    if (i < 0 || i >= static_cast<int>(digits_.size())) return 0x00;
    return static_cast<std::uint8_t>(kGoodAnswer | digits_[static_cast<std::size_t>(i)]);
}

} // namespace machine
