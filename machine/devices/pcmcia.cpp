#include "machine/devices/pcmcia.h"

#include <algorithm>
#include <variant>

namespace machine {

namespace {

constexpr std::uint32_t kCardSpace = 0x3FFFFFF; // A25-A0
constexpr std::uint32_t kPage = 0x1000;

std::uint16_t pair(const std::array<std::uint8_t, PcCardController::kSocketRegisters>& regs, std::uint8_t low)
{
    return static_cast<std::uint16_t>(regs[low] | regs[low + 1u] << 8);
}

} // namespace

PcCardController::PcCardController(const Profile& profile, std::unique_ptr<DiskImage> disk)
{
    using Card = Profile::PcCard::Card;
    for (int chip = 0; chip < 2; ++chip) {
        const Profile::PcCard::Controller& c = profile.pc_card.controllers[static_cast<std::size_t>(chip)];
        chips_[static_cast<std::size_t>(chip)] = c.present;
        for (int s = 0; s < 2; ++s) {
            Socket& socket = socket_at(chip, s);
            socket.fitted = c.present;
            if (!c.present) continue;
            std::vector<PcCardStuckLineFault> stuck;
            for (const Fault& f : profile.faults) {
                if (const auto* l = std::get_if<PcCardStuckLineFault>(&f); l && l->controller == chip && l->socket == s)
                    stuck.push_back(*l);
                if (const auto* d = std::get_if<PcCardNoPowerFault>(&f); d && d->controller == chip && d->socket == s)
                    socket.dead = true;
            }
            switch (c.sockets[static_cast<std::size_t>(s)]) {
            case Card::None: break;
            case Card::WrapCard: socket.card = std::make_unique<WrapCard>(std::move(stuck)); break;
            case Card::HardDisk:
                // One disk for the board: a second hard disk card is seated but holds nothing DOS reaches.
                socket.card = std::make_unique<HardDiskCard>(std::move(disk));
                disk = nullptr;
                break;
            }
        }
    }
    reset();
}

std::vector<PortRange> PcCardController::ports() const
{
    std::vector<PortRange> claimed;
    for (std::uint16_t chip = 0; chip < 2; ++chip) {
        const auto index = static_cast<std::uint16_t>(kFirstIndexPort + 2 * chip);
        if (chips_[chip]) claimed.push_back({index, static_cast<std::uint16_t>(index + 1)});
    }
    if (!claimed.empty()) claimed.push_back({kIoFirst, kIoLast});
    return claimed;
}

std::vector<MemoryWindow> PcCardController::windows() const
{
    if (!chips_[0] && !chips_[1]) return {};
    return {{kMemoryBase, kMemorySize}};
}

void PcCardController::reset()
{
    index_ = {};
    for (Socket& s : sockets_) {
        s.regs.fill(0);
        s.powered = false;
    }
}

bool PcCardController::sync(int chip, int socket)
{
    Socket& s = socket_at(chip, socket);
    if (!s.fitted || !s.card || s.dead) return false;
    const bool supplied = (s.regs[kPowerControl] & kVcc) != 0 || (supply && supply(chip, socket));
    const bool in_reset = (s.regs[kGeneralControl] & kResetReleased) == 0;
    if (supplied && (!s.powered || in_reset)) s.card->reset();
    s.powered = supplied;
    return supplied && !in_reset && (s.regs[kPowerControl] & kOutputEnable) != 0;
}

std::uint8_t PcCardController::interface_status(int chip, int socket)
{
    Socket& s = socket_at(chip, socket);
    if (!s.fitted || !s.card) return 0x00;
    sync(chip, socket);
    if (!s.powered) return kCardSeated;
    const bool in_reset = (s.regs[kGeneralControl] & kResetReleased) == 0;
    const std::uint8_t lines = s.card->status_lines(in_reset);
    return static_cast<std::uint8_t>(kCardSeated |
                                     (lines & (card_status::kBvd1 | card_status::kBvd2 | card_status::kReady)));
}

std::uint8_t PcCardController::read_register(int chip, std::uint8_t index)
{
    if (index >= 2 * kSocketRegisters) return 0xFF;
    const int socket = index / kSocketRegisters;
    const auto reg = static_cast<std::uint8_t>(index % kSocketRegisters);
    if (reg == kIdentification) return kChipId;
    if (reg == kInterfaceStatus) return interface_status(chip, socket);
    return socket_at(chip, socket).regs[reg];
}

void PcCardController::write_register(int chip, std::uint8_t index, std::uint8_t value)
{
    if (index >= 2 * kSocketRegisters) return;
    const int socket = index / kSocketRegisters;
    const auto reg = static_cast<std::uint8_t>(index % kSocketRegisters);
    if (reg == kIdentification || reg == kInterfaceStatus) return;
    socket_at(chip, socket).regs[reg] = value;
    sync(chip, socket);
}

std::uint8_t PcCardController::in8(std::uint16_t port)
{
    if (port >= kIoFirst && port <= kIoLast) {
        std::uint8_t value = 0xFF;
        for (PcCard* card : io_decode(port)) value &= card->io_read8(port);
        return value;
    }
    const int chip = (port - kFirstIndexPort) / 2;
    if ((port & 1) == 0) return index_[static_cast<std::size_t>(chip)];
    return read_register(chip, index_[static_cast<std::size_t>(chip)]);
}

void PcCardController::out8(std::uint16_t port, std::uint8_t value)
{
    if (port >= kIoFirst && port <= kIoLast) {
        for (PcCard* card : io_decode(port)) card->io_write8(port, value);
        return;
    }
    const int chip = (port - kFirstIndexPort) / 2;
    if ((port & 1) == 0) index_[static_cast<std::size_t>(chip)] = value;
    else write_register(chip, index_[static_cast<std::size_t>(chip)], value);
}

std::uint16_t PcCardController::in16(std::uint16_t port)
{
    if (port != WrapCard::kData) return PortDevice::in16(port);
    std::uint16_t value = 0xFFFF;
    for (PcCard* card : io_decode(port)) value &= card->io_read16(port);
    return value;
}

void PcCardController::out16(std::uint16_t port, std::uint16_t value)
{
    if (port != WrapCard::kData) return PortDevice::out16(port, value);
    for (PcCard* card : io_decode(port)) card->io_write16(port, value);
}

std::vector<PcCard*> PcCardController::io_decode(std::uint16_t port)
{
    std::vector<PcCard*> cards;
    for (int chip = 0; chip < 2; ++chip) {
        for (int socket = 0; socket < 2; ++socket) {
            Socket& s = socket_at(chip, socket);
            if (!sync(chip, socket) || !(s.regs[kWindowEnable] & kIoWindow0)) continue;
            if (port >= pair(s.regs, kIoStart) && port <= pair(s.regs, kIoStop)) cards.push_back(s.card.get());
        }
    }
    return cards;
}

std::vector<std::pair<PcCard*, CardCycle>> PcCardController::memory_decode(std::uint32_t address, bool word)
{
    std::vector<std::pair<PcCard*, CardCycle>> cards;
    const std::uint32_t page = address / kPage;
    for (int chip = 0; chip < 2; ++chip) {
        for (int socket = 0; socket < 2; ++socket) {
            Socket& s = socket_at(chip, socket);
            if (!sync(chip, socket) || !(s.regs[kWindowEnable] & kMemoryWindow0)) continue;
            const std::uint16_t start = pair(s.regs, kMemoryStart) & 0x0FFF;
            const std::uint16_t stop = pair(s.regs, kMemoryStop) & 0x0FFF;
            if (page < start || page > stop) continue;
            const std::uint16_t offset = pair(s.regs, kCardOffset) & 0x3FFF;
            const bool sixteen = (s.regs[kMemoryStart + 1u] & kSixteenBit) != 0;
            CardCycle cycle;
            cycle.address = (address + (std::uint32_t{offset} << 12)) & kCardSpace;
            cycle.attribute = (s.regs[kCardOffset + 1u] & kAttribute) != 0;
            const bool odd = (address & 1) != 0;
            cycle.ce1 = !sixteen || !odd || word;
            cycle.ce2 = sixteen && (odd || word);
            cards.push_back({s.card.get(), cycle});
        }
    }
    return cards;
}

std::uint8_t PcCardController::mem_read(std::uint32_t address)
{
    std::uint8_t value = 0xFF;
    for (auto& [card, cycle] : memory_decode(address, false)) {
        const std::uint16_t word = card->memory_read(cycle);
        // An odd byte comes over D15-D8 in a 16-bit window, over D7-D0 in an 8-bit one.
        value &= static_cast<std::uint8_t>(cycle.ce2 && !cycle.ce1 ? word >> 8 : word);
    }
    return value;
}

void PcCardController::mem_write(std::uint32_t address, std::uint8_t value)
{
    for (auto& [card, cycle] : memory_decode(address, false)) {
        const std::uint16_t lanes = cycle.ce2 && !cycle.ce1 ? static_cast<std::uint16_t>(value << 8) : value;
        card->memory_write(cycle, lanes);
    }
}

std::uint16_t PcCardController::mem_read16(std::uint32_t address)
{
    const auto cards = memory_decode(address, true);
    const bool whole = (address & 1) == 0 &&
                       std::all_of(cards.begin(), cards.end(), [](const auto& c) { return c.second.ce1 && c.second.ce2; });
    if (cards.empty() || !whole) return MemoryDevice::mem_read16(address);
    std::uint16_t value = 0xFFFF;
    for (const auto& [card, cycle] : cards) value &= card->memory_read(cycle);
    return value;
}

void PcCardController::mem_write16(std::uint32_t address, std::uint16_t value)
{
    const auto cards = memory_decode(address, true);
    const bool whole = (address & 1) == 0 &&
                       std::all_of(cards.begin(), cards.end(), [](const auto& c) { return c.second.ce1 && c.second.ce2; });
    if (cards.empty() || !whole) return MemoryDevice::mem_write16(address, value);
    for (const auto& [card, cycle] : cards) card->memory_write(cycle, value);
}

std::uint8_t PcCardController::socket_register(int chip, int socket, std::uint8_t index) const
{
    return sockets_.at(static_cast<std::size_t>(chip * 2 + socket)).regs.at(index % kSocketRegisters);
}

void PcCardController::remove_card(int chip, int socket)
{
    Socket& s = socket_at(chip, socket);
    s.card.reset();
    s.powered = false;
}

DiskImage* PcCardController::disk_medium()
{
    for (Socket& s : sockets_)
        if (s.card && s.card->disk()) return s.card->disk();
    return nullptr;
}

bool PcCardController::disk_answers()
{
    for (Socket& s : sockets_)
        if (s.card && s.card->disk()) return !s.dead;
    return false;
}

} // namespace machine
