// The cards an operator fits into a PC Card socket, as the socket's controller reaches them: the wrap card the
// wrap-around tests read back, and the hard disk card DOS sees as a drive.
//
// A card is addressed on its side of the socket: a memory cycle carries the card address (A25-A0), the
// card-enable lines CE1# (the even byte, D7-D0) and CE2# (the odd byte, D15-D8) and REG# (attribute memory
// instead of common memory); an I/O cycle carries the I/O address the host used, which the controller's I/O
// window passes on unchanged. The card drives the status lines RDY/BSY#, BVD1 and BVD2 back to the socket.
//
// Wrap card: a loop-back card whose registers answer at I/O 230h-233h and whose control byte lies in common
// memory at card address 230h.
//   230h  mode (write): FEh latch the address and card-enable lines of every memory write, FDh data loop, FBh
//         drive the speaker line, F7h WAIT loop, FFh idle
//   231h  group select (write): which latched group 232h reads in the latch mode: F7h REG#, CE2# and CE1# in
//         bits 7, 5 and 4 (each 1 when inactive) with A25-A24 in bits 1-0, FBh A23-A16, FDh A15-A8, FEh A7-A0
//   232h  the selected group (latch mode); the data word a 16-bit write left (data loop, read as a word, or as
//         bytes at 232h and 233h); in the WAIT loop a write starts a wait the card holds the host in with WAIT#,
//         and a read gives how long it held: 40h-7Fh
//   233h  the data word's high byte (read); a byte written here drives the bus and is not latched
//   card memory 230h (common memory, even byte): the control byte: bit 4 drives RDY/BSY# (1 ready), bit 0
//         drives BVD1; it reads back there and at 231h, and FFh everywhere else
// At power-up and while RESET is asserted it is idle with the control byte 01h: BVD1 high, RDY/BSY# busy;
// BVD2 is high whenever it has power. The speaker line is not wired on this board.
//
// Hard disk card: an ATA card whose task file is not modelled; the drive DOS makes of it reaches its sectors
// through the controller, so a card that does not answer fails them as not ready.
//
// Faults: a stuck line of the wrap card (the profile's "pc_card.stuck_line") reads its level on every cycle
// that carries it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "machine/disk/disk_image.h"
#include "machine/profile/fault.h"

namespace machine {

// One memory cycle as the card sees it; the enable lines are true when active (driven low).
struct CardCycle {
    std::uint32_t address = 0; // A25-A0
    bool attribute = false;    // REG#
    bool ce1 = false;          // the even byte, D7-D0
    bool ce2 = false;          // the odd byte, D15-D8
};

namespace card_status {
inline constexpr std::uint8_t kBvd1 = 0x01;
inline constexpr std::uint8_t kBvd2 = 0x02;
inline constexpr std::uint8_t kReady = 0x20; // RDY/BSY# high
} // namespace card_status

class PcCard {
public:
    virtual ~PcCard() = default;

    // Power-up, and the RESET line held: every register at its power-up value.
    virtual void reset() {}
    virtual void memory_write(const CardCycle&, std::uint16_t) {}
    virtual std::uint16_t memory_read(const CardCycle&) { return 0xFFFF; }
    virtual void io_write8(std::uint16_t, std::uint8_t) {}
    virtual std::uint8_t io_read8(std::uint16_t) { return 0xFF; }
    virtual void io_write16(std::uint16_t port, std::uint16_t value);
    virtual std::uint16_t io_read16(std::uint16_t port);
    // RDY/BSY#, BVD1 and BVD2 as card_status bits; `in_reset`: the RESET line is held.
    virtual std::uint8_t status_lines(bool in_reset) const { return in_reset ? card_status::kBvd1 | card_status::kBvd2 : 0xFF; }
    // The medium of a hard disk card, none for any other.
    virtual DiskImage* disk() { return nullptr; }
};

class WrapCard : public PcCard {
public:
    static constexpr std::uint16_t kMode = 0x230, kGroup = 0x231, kData = 0x232, kDataHigh = 0x233;
    static constexpr std::uint8_t kLatchMode = 0xFE, kDataMode = 0xFD, kSpeakerMode = 0xFB, kWaitMode = 0xF7,
                                  kIdle = 0xFF;
    static constexpr std::uint32_t kControl = 0x230; // card memory
    static constexpr std::uint8_t kControlAtPowerUp = 0x01;
    // How long the card holds the host in a WAIT cycle, as 232h reads it back.
    static constexpr std::uint8_t kWaitHeld = 0x60;

    // `stuck`: the profile's stuck lines of this card.
    explicit WrapCard(std::vector<PcCardStuckLineFault> stuck = {});

    void reset() override;
    void memory_write(const CardCycle& cycle, std::uint16_t data) override;
    std::uint16_t memory_read(const CardCycle& cycle) override;
    void io_write8(std::uint16_t port, std::uint8_t value) override;
    std::uint8_t io_read8(std::uint16_t port) override;
    void io_write16(std::uint16_t port, std::uint16_t value) override;
    std::uint16_t io_read16(std::uint16_t port) override;
    std::uint8_t status_lines(bool in_reset) const override;

private:
    struct Stuck {
        std::uint32_t and_mask = ~0u;
        std::uint32_t or_mask = 0;
        template <class T>
        T apply(T v) const { return static_cast<T>((v & and_mask) | or_mask); }
        void set(unsigned bit, bool value)
        {
            if (value) or_mask |= 1u << bit;
            else and_mask &= ~(1u << bit);
        }
    };
    // The level a low-active line is stuck at: nothing, 0 (always active) or 1 (never active).
    enum class Level { Free, Low, High };
    static bool line(bool active, Level stuck) { return stuck == Level::Free ? active : stuck == Level::Low; }

    Stuck address_stuck_, data_stuck_;
    Level ce1_ = Level::Free, ce2_ = Level::Free, reg_ = Level::Free, wait_ = Level::Free;
    Level busy_ = Level::Free, bvd1_ = Level::Free; // High: the line reads high

    std::uint8_t mode_ = kIdle;
    std::uint8_t group_ = kIdle;
    std::uint32_t latched_address_ = 0;
    bool latched_reg_ = false, latched_ce1_ = false, latched_ce2_ = false; // active
    std::uint16_t data_word_ = 0;
    bool waited_ = false; // a WAIT cycle was started since the mode was set
    std::uint8_t control_ = kControlAtPowerUp;
};

class HardDiskCard : public PcCard {
public:
    explicit HardDiskCard(std::unique_ptr<DiskImage> medium) : medium_(std::move(medium)) {}
    DiskImage* disk() override { return medium_.get(); }

private:
    std::unique_ptr<DiskImage> medium_;
};

} // namespace machine
