#include "machine/devices/pcmcia.h"

#include <gtest/gtest.h>

#include "machine/assembly/machine.h"

namespace machine {
namespace {

using Card = Profile::PcCard::Card;

Profile cards(Card a0, Card b0 = Card::None, Card a1 = Card::None)
{
    Profile p;
    p.pc_card.controllers[0] = {.present = true, .sockets = {a0, b0}};
    p.pc_card.controllers[1] = {.present = a1 != Card::None, .sockets = {a1, Card::None}};
    return p;
}

// The board's pair: a register of chip `chip` written and read through its index and data ports.
struct Board {
    explicit Board(const Profile& p) : m(p) {}
    void set(int chip, std::uint8_t index, std::uint8_t value)
    {
        m.out8(static_cast<std::uint16_t>(0x3E0 + 2 * chip), index);
        m.out8(static_cast<std::uint16_t>(0x3E1 + 2 * chip), value);
    }
    std::uint8_t get(int chip, std::uint8_t index)
    {
        m.out8(static_cast<std::uint16_t>(0x3E0 + 2 * chip), index);
        return m.in8(static_cast<std::uint16_t>(0x3E1 + 2 * chip));
    }
    void maker(std::uint8_t index, std::uint8_t value)
    {
        m.out8(0xE4, index);
        m.out8(0xE5, value);
    }
    // The card of socket `base` (00h A, 40h B) powered, out of reset, with its I/O window over 230h-233h and
    // memory window 0 at D0000h-DFFFFh with `offset` (4 KB units, the attribute bit in its high byte).
    void open(int chip, std::uint8_t base, std::uint16_t offset = 0x3F30, bool sixteen = false)
    {
        set(chip, base + 0x02, 0x90);
        set(chip, base + 0x03, 0x60);
        set(chip, base + 0x08, 0x30);
        set(chip, base + 0x09, 0x02);
        set(chip, base + 0x0A, 0x33);
        set(chip, base + 0x0B, 0x02);
        set(chip, base + 0x10, 0xD0);
        set(chip, base + 0x11, sixteen ? 0x80 : 0x00);
        set(chip, base + 0x12, 0xDF);
        set(chip, base + 0x13, 0x00);
        set(chip, base + 0x14, static_cast<std::uint8_t>(offset));
        set(chip, base + 0x15, static_cast<std::uint8_t>(offset >> 8));
        set(chip, base + 0x06, 0x41);
    }
    // What the wrap card latched: the enable group and A25-A0.
    std::pair<std::uint8_t, std::uint32_t> latched()
    {
        std::uint32_t a = 0;
        m.out8(0x231, 0xF7);
        const std::uint8_t enables = m.in8(0x232);
        a = (enables & 0x03u) << 24;
        for (const auto& [group, shift] : {std::pair{0xFB, 16}, {0xFD, 8}, {0xFE, 0}}) {
            m.out8(0x231, static_cast<std::uint8_t>(group));
            a |= std::uint32_t{m.in8(0x232)} << shift;
        }
        return {static_cast<std::uint8_t>(enables & 0xF0), a};
    }
    Machine m;
};

TEST(PcCardController, InterfaceStatusFollowsCardSupplyAndReset)
{
    Profile p = cards(Card::WrapCard, Card::None, Card::WrapCard);
    p.faults.push_back(PcCardNoPowerFault{.controller = 1, .socket = 0});
    Board b(p);
    EXPECT_EQ(b.get(0, 0x00), 0x83) << "the chip";
    EXPECT_EQ(b.get(0, 0x40), 0x83);
    EXPECT_EQ(b.get(0, 0x41), 0x00) << "socket B is empty";
    EXPECT_EQ(b.get(0, 0x01), 0x80) << "seated, no supply";
    b.maker(0x66, 0xD0);
    EXPECT_EQ(b.get(0, 0x01), 0x83) << "supplied by the maker's switch, held in reset, idle";
    b.maker(0x66, 0x00);
    b.set(0, 0x02, 0x10);
    EXPECT_EQ(b.get(0, 0x01), 0x83) << "supplied by the controller";
    b.maker(0x67, 0xD4);
    EXPECT_EQ(b.get(1, 0x01), 0x80) << "the card that does not power up";
    b.m.pc_card().remove_card(0, 0);
    EXPECT_EQ(b.get(0, 0x01), 0x00);
    EXPECT_EQ(b.m.in8(0x3E0), 0x01) << "the index reads back";
    EXPECT_EQ(b.get(0, 0x90), 0xFF) << "no socket answers above 7Fh";
}

TEST(PcCardController, TheWrapCardAnswersOnlyPoweredOutOfResetAndInItsWindow)
{
    Board b(cards(Card::WrapCard));
    const auto loops = [&b] {
        b.m.out8(0x230, 0xFD);
        b.m.out16(0x232, 0x1234);
        b.m.out8(0x233, 0x00);
        return b.m.in16(0x232) == 0x1234;
    };
    EXPECT_FALSE(loops()) << "no supply";
    b.open(0, 0x00);
    EXPECT_TRUE(loops());
    b.set(0, 0x03, 0x20);
    EXPECT_FALSE(loops()) << "RESET held";
    b.set(0, 0x03, 0x60);
    b.set(0, 0x06, 0x01);
    EXPECT_FALSE(loops()) << "the I/O window off";
    b.set(0, 0x06, 0x41);
    b.set(0, 0x02, 0x10);
    EXPECT_FALSE(loops()) << "outputs disabled";
    b.set(0, 0x02, 0x90);
    EXPECT_TRUE(loops());
}

// The card address of a window byte is the system address plus the card offset, modulo 64 MB; the enable lines
// follow the window's width and the byte's address.
TEST(PcCardController, MemoryCyclesCarryTheCardAddressAndEnableLines)
{
    const struct {
        const char* what;
        std::uint16_t offset;
        bool sixteen;
        std::uint16_t at;
        bool word;
        std::uint8_t enables; // REG#, CE2#, CE1# (each 1 inactive)
        std::uint32_t card;
    } cases[] = {
        {"8-bit, even byte", 0x3F30, false, 0x0010, false, 0xA0, 0x0000010},
        {"8-bit, odd byte", 0x3F30, false, 0x0011, false, 0xA0, 0x0000011},
        {"16-bit, odd byte", 0x3F30, true, 0x0001, false, 0x90, 0x0000001},
        {"16-bit, word", 0x3F30, true, 0x0000, true, 0x80, 0x0000000},
        {"attribute memory", 0x7F30, true, 0x0000, true, 0x00, 0x0000000},
        {"high offset", 0x0030, false, 0x0000, false, 0xA0, 0x0100000},
        {"the top address", 0x3F20, false, 0xFFFF, false, 0xA0, 0x3FFFFFF},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Board b(cards(Card::WrapCard));
        b.open(0, 0x00, c.offset, c.sixteen);
        b.m.out8(0x230, 0xFE);
        if (c.word) b.m.write16(0xD000, c.at, 0);
        else b.m.write8(0xD000, c.at, 0);
        EXPECT_EQ(b.latched(), (std::pair<std::uint8_t, std::uint32_t>{c.enables, c.card}));
    }
    Board b(cards(Card::WrapCard));
    EXPECT_EQ(b.m.read8(0xD000, 0x230), 0xFF) << "no window: the bus floats";
}

// The control byte at card memory 230h drives RDY/BSY# (bit 4) and BVD1 (bit 0); RESET brings back the
// power-up state.
TEST(PcCardController, TheControlByteDrivesTheStatusLines)
{
    Board b(cards(Card::WrapCard));
    b.open(0, 0x00);
    EXPECT_EQ(b.get(0, 0x01) & 0x21, 0x01);
    b.m.write8(0xD000, 0x230, 0x11);
    EXPECT_EQ(b.get(0, 0x01) & 0x21, 0x21);
    EXPECT_EQ(b.m.read8(0xD000, 0x231), 0x11);
    b.m.write8(0xD000, 0x230, 0x00);
    EXPECT_EQ(b.get(0, 0x01) & 0x21, 0x00);
    b.set(0, 0x03, 0x00);
    b.set(0, 0x03, 0x60);
    EXPECT_EQ(b.get(0, 0x01), 0x83);
}

// Two cards whose windows take the same cycle both see a write; a read gives what both drive, pulled low
// together.
TEST(PcCardController, TwoCardsInOneWindowPullTheBusTogether)
{
    Profile p = cards(Card::WrapCard, Card::None, Card::WrapCard);
    p.faults.push_back(PcCardStuckLineFault{.controller = 1, .socket = 0, .kind = PcCardStuckLineFault::Kind::Data,
                                            .number = 0, .value = 0});
    Board b(p);
    b.open(0, 0x00);
    b.open(1, 0x00);
    b.m.out8(0x230, 0xFD);
    b.m.out16(0x232, 0x00FF);
    EXPECT_EQ(b.m.in16(0x232), 0x00FE);
    b.set(1, 0x06, 0x00);
    EXPECT_EQ(b.m.in16(0x232), 0x00FF);
}

TEST(PcCardController, APlainMachineHasNone)
{
    Machine m(Profile{});
    EXPECT_EQ(m.in8(0x3E1), 0xFF);
    EXPECT_EQ(m.in8(0x232), 0xFF);
    EXPECT_EQ(m.pc_card().disk_medium(), nullptr);
}

} // namespace
} // namespace machine
