#include "machine/core/core.h"

#include <gtest/gtest.h>

namespace machine {
namespace {

// A program's word access is one word cycle, except where its two bytes are not next to each other in the
// address space: at offset FFFFh (the high byte from offset 0 of the segment) and, with the A20 gate closed,
// at the top of the first megabyte (the high byte from address 0).
TEST(Core, ProgramWordsAreOneCycleWhereTheirBytesAdjoin)
{
    Core core(Memory::Layout{640, 1024}, Core::Processor{.mhz = 25, .loop_clocks = 7, .v86 = false});
    Memory& m = core.memory();
    m.poke(0x2233F, 0xCC); // 1234:FFFF
    m.poke(0x12340, 0xAA); // 1234:0000
    m.poke(0x22340, 0xBB); // the byte after 2233Fh, which the word must not take
    EXPECT_EQ(core.read16(0x1234, 0xFFFF), 0xAACC);
    m.poke(0x00000, 0x5A);
    m.set_a20(false);
    core.write8(0xFFFF, 0x000F, 0x01); // FFFFFh: ROM or open bus, the write goes nowhere
    EXPECT_EQ(core.read16(0xFFFF, 0x000F) >> 8, 0x5A) << "the high byte from address 0";
    m.set_a20(true);
    core.write16(0x2000, 0x0010, 0xBEEF);
    EXPECT_EQ(m.peek(0x20010), 0xEF);
    EXPECT_EQ(m.peek(0x20011), 0xBE);
    EXPECT_EQ(core.read16(0x2000, 0x0010), 0xBEEF);
}

} // namespace
} // namespace machine
