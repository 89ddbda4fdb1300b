#include "machine/devices/system_port_b.h"

namespace machine {

namespace {

constexpr std::uint8_t kGate2 = 0x01;
constexpr std::uint8_t kSpeakerData = 0x02;
constexpr std::uint8_t kParityCheckOff = 0x04;
constexpr std::uint8_t kChannelCheckOff = 0x08;
constexpr std::uint8_t kWritable = 0x0F;
constexpr std::uint8_t kRefresh = 0x10;
constexpr std::uint8_t kOut2 = 0x20;
constexpr std::uint8_t kChannelCheck = 0x40;
constexpr std::uint8_t kParityCheck = 0x80;

} // namespace

SystemPortB::SystemPortB(const Clock& clock) : clock_(clock) {}

void SystemPortB::reset()
{
    latch_ = 0;
    parity_check_ = false;
    channel_check_ = false;
}

std::uint8_t SystemPortB::in8(std::uint16_t)
{
    std::uint8_t v = latch_;
    if ((clock_.now() / kRefreshHalfPeriod) & 1) v |= kRefresh;
    if (out2 && out2()) v |= kOut2;
    if (channel_check_) v |= kChannelCheck;
    if (parity_check_) v |= kParityCheck;
    return v;
}

void SystemPortB::out8(std::uint16_t, std::uint8_t value)
{
    const std::uint8_t old = latch_;
    latch_ = value & kWritable;
    if (latch_ & kParityCheckOff) parity_check_ = false;
    if (latch_ & kChannelCheckOff) channel_check_ = false;
    // The counter and the speaker see a change only, so rewriting the same bits keeps a tone whole.
    if (((old ^ latch_) & kGate2) && gate2) gate2(latch_ & kGate2);
    if (((old ^ latch_) & kSpeakerData) && speaker_data) speaker_data(latch_ & kSpeakerData);
}

void SystemPortB::raise_parity_check()
{
    if (!(latch_ & kParityCheckOff)) parity_check_ = true;
}

void SystemPortB::raise_channel_check()
{
    if (!(latch_ & kChannelCheckOff)) channel_check_ = true;
}

} // namespace machine
