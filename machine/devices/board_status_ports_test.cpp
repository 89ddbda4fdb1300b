/*
 * Drives the status ports and the kanji ROM directly, with no machine around them: a lambda plays
 * port 61h, and ordinary memory writes select the ROM bank.
 */
#include "machine/devices/board_status_ports.h"

#include <gtest/gtest.h>

#include "machine/devices/kanji_rom.h"

namespace machine {
namespace {

TEST(BoardStatusPorts, DisplayTypeAndTheNmiLatchesOfPortB)
{
    BoardStatusPorts ports(5);
    std::uint8_t port_b = 0x20;
    // Captured by reference, so each later assignment to port_b shows in the next read.
    ports.port_b = [&] { return port_b; };
    EXPECT_EQ(ports.in8(BoardStatusPorts::kDisplayTypePort), 5);
    EXPECT_EQ(ports.in8(BoardStatusPorts::kNmiStatusPort), 0x00);
    port_b = 0xA0; // the parity-check latch
    EXPECT_EQ(ports.in8(BoardStatusPorts::kNmiStatusPort), 0x80);
    port_b = 0x40; // the channel-check latch
    EXPECT_EQ(ports.in8(BoardStatusPorts::kNmiStatusPort), 0x40);
}

TEST(KanjiRom, AWriteSelectsTheBankAndBank80hNamesTheBoard)
{
    KanjiRom rom;
    rom.mem_write(KanjiRom::kBase, 0x80);
    const std::uint8_t id[] = {0x2C, 0xFE, 0x38, 0x44};
    for (std::uint32_t i = 0; i < 4; ++i) EXPECT_EQ(rom.mem_read(KanjiRom::kBase + 0x70 + i), id[i]);
    // The bank comes from the value written, not the offset: 1234h here, 0 above, and both select.
    rom.mem_write(KanjiRom::kBase + 0x1234, 0x01);
    EXPECT_NE(rom.mem_read(KanjiRom::kBase + 0x70), 0x2C) << "another bank";
    EXPECT_EQ(rom.mem_read(KanjiRom::kBase + 0x10), KanjiRom::rom_byte(0x01, 0x10));
    rom.reset();
    EXPECT_EQ(rom.mem_read(KanjiRom::kBase + 0x10), KanjiRom::rom_byte(0x00, 0x10));
}

} // namespace
} // namespace machine
