#include "machine/core/memory.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace machine {
namespace {

Memory make(std::uint32_t base_kb = 640, std::uint32_t extended_kb = 1024)
{
    return Memory(Memory::Layout{base_kb, extended_kb});
}

TEST(Memory, RealModeAddressWrapsAtOneMegabyteOnlyWithA20Off)
{
    Memory m = make();
    struct Case {
        std::uint16_t seg, off;
        bool a20;
        std::uint32_t linear;
    };
    const Case cases[] = {
        {0x0000, 0x0400, false, 0x00400},  {0x1234, 0x5678, false, 0x179B8},
        {0xFFFF, 0x0010, false, 0x00000},  {0xFFFF, 0x0010, true, 0x100000},
        {0xFFFF, 0xFFFF, false, 0x0FFEF},  {0xFFFF, 0xFFFF, true, 0x10FFEF},
        {0xF000, 0xFFF0, false, 0xFFFF0},  {0xF000, 0xFFF0, true, 0xFFFF0},
    };
    for (const auto& c : cases) {
        m.set_a20(c.a20);
        EXPECT_EQ(m.real(c.seg, c.off), c.linear) << std::hex << c.seg << ":" << c.off << " a20=" << c.a20;
    }
}

TEST(Memory, HighMemoryIsTheFirstExtendedMegabyteWhenA20IsOn)
{
    Memory m = make();
    m.set_a20(true);
    m.write8(m.real(0xFFFF, 0x0010), 0xA5);
    EXPECT_EQ(m.peek(0x100000), 0xA5);
    EXPECT_EQ(m.peek(0x000000), 0x00);
    m.set_a20(false);
    m.write8(m.real(0xFFFF, 0x0010), 0x5A);
    EXPECT_EQ(m.peek(0x000000), 0x5A) << "with A20 off the same address lands on the vector table";
}

TEST(Memory, RomIsReadOnlyToProgramsButLoadableByTheBoard)
{
    Memory m = make();
    const std::array<std::uint8_t, 3> image{0xEA, 0x5B, 0xE0};
    m.load_rom(0xF0000, 0x10000, image);
    m.write8(0xF0000, 0x00);
    m.write16(0xF0001, 0x0000);
    EXPECT_EQ(m.read8(0xF0000), 0xEA);
    EXPECT_EQ(m.read16(0xF0001), 0xE05B);
    EXPECT_EQ(m.read8(0xF0003), 0xFF) << "the rest of the region reads as erased ROM";
    m.fill(0xF0000, 16, 0x11);
    EXPECT_EQ(m.read8(0xF0000), 0xEA) << "block writes respect ROM too";
}

TEST(Memory, UninstalledAddressesFloat)
{
    Memory m = make(512, 1024);
    for (std::uint32_t a : {0x80000u, 0x9FFFFu, 0xD0000u, 0x200000u, 0xFFFFFFFFu}) {
        m.write8(a, 0x12);
        EXPECT_EQ(m.read8(a), 0xFF) << std::hex << a;
    }
    m.write8(0x7FFFF, 0x12);
    EXPECT_EQ(m.read8(0x7FFFF), 0x12) << "the last installed byte of base memory";
    m.write8(0x1FFFFF, 0x34);
    EXPECT_EQ(m.read8(0x1FFFFF), 0x34) << "the last installed byte of extended memory";
}

TEST(Memory, WordsAndDoublewordsAreLittleEndian)
{
    Memory m = make();
    m.write32(0x500, 0x11223344);
    EXPECT_EQ(m.peek(0x500), 0x44);
    EXPECT_EQ(m.peek(0x503), 0x11);
    EXPECT_EQ(m.read16(0x501), 0x2233);
}

TEST(Memory, BlockFillAndCompareFindTheFirstDifference)
{
    Memory m = make();
    const std::array<std::uint8_t, 2> pattern{0x55, 0xAA};
    m.fill_pattern(0x10001, 0x3001, pattern); // odd start and length: the pattern starts at the address
    EXPECT_EQ(m.peek(0x10001), 0x55);
    EXPECT_EQ(m.peek(0x10002), 0xAA);
    EXPECT_EQ(m.peek(0x13001), 0x55);
    EXPECT_EQ(m.peek(0x13002), 0x00) << "one past the end is untouched";
    EXPECT_EQ(m.compare_pattern(0x10001, 0x3001, pattern), std::nullopt);
    m.poke(0x12345, 0x00);
    EXPECT_EQ(m.compare_pattern(0x10001, 0x3001, pattern), 0x12345u);
    m.fill(0x100000, 0x100000, 0xC3);
    EXPECT_EQ(m.compare(0x100000, 0x100000, 0xC3), std::nullopt);
    EXPECT_EQ(m.compare(0x0FFFFF, 2, 0xC3), 0x0FFFFFu) << "a compare that starts in the floating bus";
}

// Fills and compares take a word-wide path for patterns of 1, 2, 4 or 8 bytes and a laid buffer for the rest:
// both must keep the pattern's phase and find the first difference wherever it lies.
TEST(Memory, PatternsOfEveryLengthKeepTheirPhase)
{
    struct Case {
        std::size_t pattern_bytes;
        std::uint32_t length;
    };
    const Case cases[] = {{1, 256}, {2, 7}, {2, 256}, {3, 0x3001}, {4, 0x1FF}, {5, 300}, {8, 0x3001}, {16, 0x1000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pattern_bytes << "-byte pattern over " << c.length << " bytes");
        Memory m = make();
        std::vector<std::uint8_t> pattern(c.pattern_bytes);
        for (std::size_t i = 0; i < pattern.size(); ++i) pattern[i] = static_cast<std::uint8_t>(0x31 + 7 * i);
        const std::uint32_t at = 0x20003;
        m.fill_pattern(at, c.length, pattern);
        for (std::uint32_t i = 0; i < c.length; ++i) ASSERT_EQ(m.peek(at + i), pattern[i % pattern.size()]) << i;
        EXPECT_EQ(m.peek(at + c.length), 0x00) << "one past the end is untouched";
        EXPECT_EQ(m.compare_pattern(at, c.length, pattern), std::nullopt);
        for (const std::uint32_t off : {c.length - 1, c.length / 2, 0u}) {
            m.poke(at + off, static_cast<std::uint8_t>(~m.peek(at + off)));
            EXPECT_EQ(m.compare_pattern(at, c.length, pattern), at + off);
        }
    }
}

TEST(Memory, AWordAcrossAPageBoundaryMeetsTheFaultOnTheNextPage)
{
    Memory m = make();
    m.add_stuck_bit(0x150000, 0, true);
    m.write16(0x14FFFF, 0x0000);
    EXPECT_EQ(m.read16(0x14FFFF), 0x0100);
    m.write16(0x14FFFE, 0x0000);
    EXPECT_EQ(m.read16(0x14FFFE), 0x0000) << "the word below stays on the healthy page";
}

// A device that tells a word cycle from two byte cycles sees each as it comes; a word over the end of its page
// is two byte cycles, one on each page.
TEST(Memory, ADevicePageTakesAWordCycleWhole)
{
    struct Cycles : MemoryDevice {
        std::uint8_t mem_read(std::uint32_t) override { return 0x11; }
        void mem_write(std::uint32_t a, std::uint8_t) override { seen.push_back({a, 1}); }
        std::uint16_t mem_read16(std::uint32_t) override { return 0xBEEF; }
        void mem_write16(std::uint32_t a, std::uint16_t) override { seen.push_back({a, 2}); }
        std::vector<std::pair<std::uint32_t, int>> seen; // address, width
    } device;
    Memory m = make();
    m.map_device(0xD0000, 0x2000, &device);
    m.write16(0xD0010, 0x1234);
    m.write16(0xD0FFF, 0x1234);
    EXPECT_EQ(device.seen, (std::vector<std::pair<std::uint32_t, int>>{{0xD0010, 2}, {0xD0FFF, 1}, {0xD1000, 1}}));
    EXPECT_EQ(m.read16(0xD0010), 0xBEEF);
    EXPECT_EQ(m.read16(0xD0FFF), 0x1111);
}

TEST(Memory, StuckBitReadsItsLevelEverywhereTheProgramLooks)
{
    Memory m = make();
    m.add_stuck_bit(0x150003, 3, true);
    m.add_stuck_bit(0x150005, 0, false);
    m.fill(0x150000, 0x1000, 0x00);
    EXPECT_EQ(m.read8(0x150003), 0x08);
    EXPECT_EQ(m.compare(0x150000, 0x1000, 0x00), 0x150003u);
    m.fill(0x150000, 0x1000, 0xFF);
    EXPECT_EQ(m.compare(0x150000, 0x1000, 0xFF), 0x150005u);
    EXPECT_EQ(m.read8(0x150005), 0xFE);
    EXPECT_EQ(m.read8(0x150006), 0xFF) << "its neighbours are healthy";
}

TEST(Memory, BadParityRaisesTheLineOnEveryProgramReadAndKeepsTheData)
{
    Memory m = make();
    int raised = 0;
    m.parity_error = [&raised] { ++raised; };
    m.add_parity_error(0x20010);
    m.fill(0x20000, 0x100, 0x5A);
    EXPECT_EQ(raised, 0) << "writing the byte is no parity check";
    EXPECT_EQ(m.compare(0x20000, 0x100, 0x5A), std::nullopt) << "the data themselves are right";
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(m.read8(0x20010), 0x5A);
    EXPECT_EQ(m.read8(0x20011), 0x5A);
    EXPECT_EQ(raised, 2) << "only the bad byte raises it";
    EXPECT_EQ(m.peek(0x20010), 0x5A);
    EXPECT_EQ(raised, 2) << "the host's look is no memory cycle";
}

TEST(Memory, AliasedPagesAnswerForTheirTwins)
{
    struct Case {
        const char* what;
        std::uint32_t address, length, alias_of;
        std::uint32_t written, seen_at; // a byte written at one address shows at the other
        bool aliased;
    };
    const Case cases[] = {
        {"a bank of base memory", 0x60000, 0x10000, 0x50000, 0x6ABCD, 0x5ABCD, true},
        {"the other way round", 0x60000, 0x10000, 0x50000, 0x5ABCD, 0x6ABCD, true},
        {"above 16 MB", 0x1100000, 0x1000, 0x100000, 0x1100FFF, 0x100FFF, true},
        {"only the whole pages of the length", 0x60000, 0x1800, 0x50000, 0x61000, 0x51000, false},
        {"not onto uninstalled memory", 0x60000, 0x1000, 0xA00000 * 4, 0x60000, 0x60000 - 0x10000, false},
        {"not from the ROM area", 0xF0000, 0x1000, 0x50000, 0x50000, 0xF0000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Memory m = make(640, 20480);
        m.add_alias(c.address, c.length, c.alias_of);
        m.write8(c.seen_at, 0x11);
        m.write8(c.written, 0xA5);
        EXPECT_EQ(m.read8(c.seen_at) == 0xA5, c.aliased);
    }
    // The block operations see the alias too, byte by byte, and a stuck bit of the cells answering applies.
    Memory m = make();
    m.add_stuck_bit(0x50004, 0, false);
    m.add_alias(0x60000, 0x10000, 0x50000);
    m.fill(0x50000, 0x10000, 0x00);
    m.fill(0x60000, 0x10000, 0xFF);
    EXPECT_EQ(m.compare(0x50000, 0x10000, 0xFF), 0x50004u);
    EXPECT_EQ(m.read8(0x60004), 0xFE);
}

TEST(Memory, BlocksThatLeaveInstalledMemoryReadTheFloatingBus)
{
    Memory m = make(512);
    m.fill(0x7F000, 0x1000, 0x77);
    std::array<std::uint8_t, 8> out{};
    m.read_block(0x7FFFC, out);
    EXPECT_EQ(out[3], 0x77);
    EXPECT_EQ(out[4], 0xFF);
    m.copy(0x20000, 0x7FFFC, 8);
    EXPECT_EQ(m.peek(0x20003), 0x77);
    EXPECT_EQ(m.peek(0x20004), 0xFF);
}

TEST(Memory, ProgramAccessesCostTimeAndHostAccessesDoNot)
{
    Memory m = make();
    m.set_access_cost(10);
    m.peek(0x100);
    m.poke(0x100, 1);
    EXPECT_EQ(m.take_pending_cost(), 0u);
    m.read8(0x100);
    m.write16(0x100, 0);
    m.fill(0x1000, 100, 0);
    EXPECT_EQ(m.take_pending_cost(), 10u * (1 + 2 + 100));
    EXPECT_EQ(m.take_pending_cost(), 0u);
}

TEST(Memory, PowerCutClearsRamAndKeepsRom)
{
    Memory m = make();
    const std::array<std::uint8_t, 1> image{0xFC};
    m.load_rom(0xFF000, 0x1000, image);
    m.poke(0x400, 0x12);
    m.poke(0x100000, 0x34);
    m.clear_ram();
    EXPECT_EQ(m.peek(0x400), 0);
    EXPECT_EQ(m.peek(0x100000), 0);
    EXPECT_EQ(m.peek(0xFF000), 0xFC);
}

TEST(RecordView, ReadsAndWritesFieldsByOffset)
{
    Memory m = make();
    RecordView v(m, 0x2000);
    v.set_word(+0x0A, 0xBEEF);
    v.set_text(+0x00, "Machine ");
    EXPECT_EQ(m.peek(0x200A), 0xEF);
    EXPECT_EQ(v.word(+0x0A), 0xBEEF);
    EXPECT_EQ(v.text(0, 8), "Machine ");
    EXPECT_EQ(v.at(0x0A).word(0), 0xBEEF);
}

} // namespace
} // namespace machine
