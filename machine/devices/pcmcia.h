// The PC Card controllers: one or two 82365-type chips, each with two sockets (A and B) and a register file of
// 64 bytes per socket behind an index/data pair: the first chip at 3E0h (index, also read back) and 3E1h
// (data), the second at 3E2h/3E3h. Indexes 00h-3Fh reach socket A, 40h-7Fh socket B.
//
// Registers of a socket (as the 82365 lays them out; each reads back what was written unless it says else):
//   00h  identification and revision, read only: 83h
//   01h  interface status, read only: bit 7 a card is seated; with the card powered up also its lines: bit 5
//        RDY/BSY#, bit 1 BVD2, bit 0 BVD1 (a powered wrap card out of reset and idle reads 83h)
//   02h  power and RESETDRV control: bit 7 the card's outputs enabled, bit 4 the card's Vcc
//   03h  interrupt and general control: bit 6 clear holds the card's RESET line
//   05h  card status change interrupt configuration (kept, no interrupt is wired)
//   06h  address window enable: bit 0 memory window 0, bit 6 I/O window 0
//   07h  I/O control (kept)
//   08h-0Bh  I/O window 0 start and stop, low byte first
//   10h-15h  memory window 0: start (10h, 11h bits 3-0: system address bits 23-12; 11h bit 7 a 16-bit window),
//        stop (12h, 13h), card offset (14h, 15h bits 5-0: added to the system address in 4 KB units, modulo
//        the card's 64 MB; 15h bit 6 attribute memory)
// The other windows, the interrupt steering and the card status change are not wired on this board.
//
// A card gets its supply from the controller (register 02h bit 4) or from the maker's power switch of its socket
// (`supply`, wired to the system registers); it powers up when the supply comes on (the first access after it)
// and answers cycles while it has its supply, its outputs are enabled and RESET is released.
//
// The board routes two windows of the host to the controllers: memory at D0000h-DFFFFh and I/O at 230h-233h.
// A host cycle there reaches every socket whose enabled window covers it; with none it floats (FFh), and when
// two cards drive one read they pull the bus low together (the AND of their bytes). A word cycle reaches the
// card as one 16-bit cycle (both card-enable lines) in a 16-bit memory window at an even address, and in the
// I/O window at 232h; otherwise as two byte cycles (an 8-bit window: CE1# alone, A0 the byte's address bit).
//
// No interrupt or DMA lines. Life cycle: reset() at power-on clears every register (cards unpowered, held in
// reset, windows off); the cards stay in their sockets and the hard disk card's medium keeps what was written,
// across power cycles. Faults: a card that does not power up ("pc_card.no_power") shows only that it is seated
// and answers nothing.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "machine/core/device.h"
#include "machine/core/memory.h"
#include "machine/core/port_bus.h"
#include "machine/devices/pcmcia_card.h"
#include "machine/profile/profile.h"

namespace machine {

class PcCardController : public PortDevice, public MemoryDevice, public Device {
public:
    static constexpr std::uint16_t kFirstIndexPort = 0x3E0;
    static constexpr std::uint32_t kMemoryBase = 0xD0000, kMemorySize = 0x10000;
    static constexpr std::uint16_t kIoFirst = 0x230, kIoLast = 0x233;
    static constexpr std::uint8_t kChipId = 0x83;
    static constexpr std::uint8_t kSocketRegisters = 0x40;

    enum Register : std::uint8_t {
        kIdentification = 0x00,
        kInterfaceStatus = 0x01,
        kPowerControl = 0x02,
        kGeneralControl = 0x03,
        kStatusChangeConfig = 0x05,
        kWindowEnable = 0x06,
        kIoControl = 0x07,
        kIoStart = 0x08,
        kIoStop = 0x0A,
        kMemoryStart = 0x10,
        kMemoryStop = 0x12,
        kCardOffset = 0x14,
    };
    static constexpr std::uint8_t kCardSeated = 0x80;
    static constexpr std::uint8_t kOutputEnable = 0x80, kVcc = 0x10; // power control
    static constexpr std::uint8_t kResetReleased = 0x40;              // general control
    static constexpr std::uint8_t kMemoryWindow0 = 0x01, kIoWindow0 = 0x40;
    static constexpr std::uint8_t kSixteenBit = 0x80;  // memory window start high byte
    static constexpr std::uint8_t kAttribute = 0x40;   // card offset high byte

    // The cards come from the profile's [pc_card]; `disk` is the medium a hard disk card holds (the machine
    // makes it), none when no socket holds one.
    PcCardController(const Profile& profile, std::unique_ptr<DiskImage> disk);

    std::vector<PortRange> ports() const override;
    std::vector<MemoryWindow> windows() const override;
    void reset() override;

    std::uint8_t in8(std::uint16_t port) override;
    void out8(std::uint16_t port, std::uint8_t value) override;
    std::uint16_t in16(std::uint16_t port) override;
    void out16(std::uint16_t port, std::uint16_t value) override;
    std::uint8_t mem_read(std::uint32_t address) override;
    void mem_write(std::uint32_t address, std::uint8_t value) override;
    std::uint16_t mem_read16(std::uint32_t address) override;
    void mem_write16(std::uint32_t address, std::uint16_t value) override;

    // The maker's power switch of socket `socket` (0 A, 1 B) of chip `chip`: on or off.
    std::function<bool(int chip, int socket)> supply;

    // --- the host's side ---
    // A socket's register as the program left it (index 00h-3Fh).
    std::uint8_t socket_register(int chip, int socket, std::uint8_t index) const;
    // The card comes out of its socket, as an operator pulls it; a hard disk card takes its medium along.
    void remove_card(int chip, int socket);
    // The hard disk card's medium while its card is seated (none otherwise), and whether it answers now.
    DiskImage* disk_medium();
    bool disk_answers();

private:
    struct Socket {
        bool fitted = false;  // the board has the socket (its chip is present)
        std::unique_ptr<PcCard> card;
        bool dead = false;    // the card does not power up
        bool powered = false; // as of the last access
        std::array<std::uint8_t, kSocketRegisters> regs{};
    };

    Socket& socket_at(int chip, int socket) { return sockets_[static_cast<std::size_t>(chip * 2 + socket)]; }
    // The card's power and RESET as the registers and the supply say now; true when it answers cycles.
    bool sync(int chip, int socket);
    std::uint8_t interface_status(int chip, int socket);
    std::uint8_t read_register(int chip, std::uint8_t index);
    void write_register(int chip, std::uint8_t index, std::uint8_t value);
    // The sockets whose memory window 0 covers `address`, with the cycle each card sees.
    std::vector<std::pair<PcCard*, CardCycle>> memory_decode(std::uint32_t address, bool word);
    std::vector<PcCard*> io_decode(std::uint16_t port);

    std::array<bool, 2> chips_{};
    std::array<std::uint8_t, 2> index_{};
    std::array<Socket, 4> sockets_{}; // chip 0 A, chip 0 B, chip 1 A, chip 1 B
};

} // namespace machine
