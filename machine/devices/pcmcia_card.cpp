#include "machine/devices/pcmcia_card.h"

namespace machine {

void PcCard::io_write16(std::uint16_t port, std::uint16_t value)
{
    io_write8(port, static_cast<std::uint8_t>(value));
    io_write8(static_cast<std::uint16_t>(port + 1), static_cast<std::uint8_t>(value >> 8));
}

std::uint16_t PcCard::io_read16(std::uint16_t port)
{
    const std::uint8_t lo = io_read8(port);
    return static_cast<std::uint16_t>(lo | io_read8(static_cast<std::uint16_t>(port + 1)) << 8);
}

WrapCard::WrapCard(std::vector<PcCardStuckLineFault> stuck)
{
    using Kind = PcCardStuckLineFault::Kind;
    for (const PcCardStuckLineFault& f : stuck) {
        const bool high = f.value != 0;
        const Level level = high ? Level::High : Level::Low;
        switch (f.kind) {
        case Kind::Address: address_stuck_.set(f.number, high); break;
        case Kind::Data: data_stuck_.set(f.number, high); break;
        case Kind::Ce1: ce1_ = level; break;
        case Kind::Ce2: ce2_ = level; break;
        case Kind::Reg: reg_ = level; break;
        case Kind::Wait: wait_ = level; break;
        case Kind::Busy: busy_ = level; break;
        case Kind::Bvd1: bvd1_ = level; break;
        }
    }
    reset();
}

void WrapCard::reset()
{
    mode_ = kIdle;
    group_ = kIdle;
    latched_address_ = 0;
    latched_reg_ = latched_ce1_ = latched_ce2_ = false;
    data_word_ = 0;
    waited_ = false;
    control_ = kControlAtPowerUp;
}

void WrapCard::memory_write(const CardCycle& cycle, std::uint16_t data)
{
    const bool ce1 = line(cycle.ce1, ce1_), ce2 = line(cycle.ce2, ce2_), reg = line(cycle.attribute, reg_);
    const std::uint32_t address = address_stuck_.apply(cycle.address) & 0x3FFFFFF;
    if (mode_ == kLatchMode) {
        latched_address_ = address;
        latched_reg_ = reg;
        latched_ce1_ = ce1;
        latched_ce2_ = ce2;
    }
    if (!reg && ce1 && address == kControl) control_ = static_cast<std::uint8_t>(data_stuck_.apply(data));
}

std::uint16_t WrapCard::memory_read(const CardCycle& cycle)
{
    const std::uint32_t address = address_stuck_.apply(cycle.address) & 0x3FFFFFF;
    const bool common = !line(cycle.attribute, reg_);
    const std::uint8_t byte = common && (address == kControl || address == kControl + 1) ? control_ : 0xFF;
    return data_stuck_.apply(static_cast<std::uint16_t>(byte | byte << 8));
}

void WrapCard::io_write8(std::uint16_t port, std::uint8_t value)
{
    switch (port) {
    case kMode:
        mode_ = value;
        waited_ = false;
        break;
    case kGroup: group_ = value; break;
    case kData:
        if (mode_ == kWaitMode) waited_ = true;
        break;
    default: break; // 233h: a byte that drives the bus and is kept nowhere
    }
}

std::uint8_t WrapCard::io_read8(std::uint16_t port)
{
    std::uint8_t value = 0xFF;
    if (port == kData && mode_ == kLatchMode) {
        switch (group_) {
        case 0xF7:
            value = static_cast<std::uint8_t>((latched_reg_ ? 0 : 0x80) | (latched_ce2_ ? 0 : 0x20) |
                                              (latched_ce1_ ? 0 : 0x10) | (latched_address_ >> 24 & 0x03));
            break;
        case 0xFB: value = static_cast<std::uint8_t>(latched_address_ >> 16); break;
        case 0xFD: value = static_cast<std::uint8_t>(latched_address_ >> 8); break;
        case 0xFE: value = static_cast<std::uint8_t>(latched_address_); break;
        default: break;
        }
    } else if (port == kData && mode_ == kWaitMode) {
        // WAIT# never driven: the host was not held; held for good: the count runs to its end.
        value = !waited_ ? 0x00 : wait_ == Level::High ? 0x00 : wait_ == Level::Low ? 0xFF : kWaitHeld;
    } else if (mode_ == kDataMode && (port == kData || port == kDataHigh)) {
        value = static_cast<std::uint8_t>(port == kData ? data_word_ : data_word_ >> 8);
    }
    // The low byte of the card's data bus carries every byte read at an even address, the high byte those at
    // an odd one.
    const unsigned shift = (port & 1) ? 8 : 0;
    return static_cast<std::uint8_t>(data_stuck_.apply(static_cast<std::uint32_t>(value) << shift) >> shift);
}

void WrapCard::io_write16(std::uint16_t port, std::uint16_t value)
{
    if (port == kData && mode_ == kDataMode) {
        data_word_ = value;
        return;
    }
    PcCard::io_write16(port, value);
}

std::uint16_t WrapCard::io_read16(std::uint16_t port)
{
    if (port == kData && mode_ == kDataMode) return data_stuck_.apply(data_word_);
    return PcCard::io_read16(port);
}

std::uint8_t WrapCard::status_lines(bool in_reset) const
{
    const bool ready = !in_reset && (control_ & 0x10) != 0;
    const bool bvd1 = (control_ & 0x01) != 0;
    std::uint8_t lines = card_status::kBvd2;
    // A stuck status line: High reads high whatever the card drives, Low reads low.
    if (busy_ == Level::Free ? ready : busy_ == Level::High) lines |= card_status::kReady;
    if (bvd1_ == Level::Free ? bvd1 : bvd1_ == Level::High) lines |= card_status::kBvd1;
    return lines;
}

} // namespace machine
