// The MEMORY TEST's real-mode sub-tests from HURVEL's menus: what they cover, what they keep, and the faults
// they find.
#include <gtest/gtest.h>

#include "groups/memory/memory_testing.h"

namespace groups::memory {
namespace {

using namespace testing;

// The BIOS data area takes 400h to 4FFh; the end is the first address after it.
constexpr std::uint32_t kBdaStart = 0x400, kBdaEnd = 0x500;

// Base memory outside the BIOS data area and the program's own image, which the framework's bookkeeping
// (the tick count, the key buffer, the status fields, the module's variables) changes on its own.
std::uint64_t base_memory_sum(MemoryRun& r)
{
    const std::uint32_t image = std::uint32_t{r.program->segment()} << 4;
    machine::Machine& m = r.machine();
    // The factors weight the ranges differently, so that two ranges with equal sums do not simply
    // cancel out in the XOR.
    return checksum(m, 0, kBdaStart) ^ checksum(m, kBdaEnd, image) * 3 ^
           checksum(m, image + r.model.image_size, 0xA0000) * 7;
}

TEST(MemoryRealMode, ConstantDataCoversBaseMemoryAndKeepsEveryBlock)
{
    MemoryRun r;
    r.choose(1);
    // The blocks that hold the vectors, DOS, the program's code and the module's own save buffers are tested
    // too; the free memory above the program gets marks, so a block put back wrong cannot pass for untouched.
    const std::uint32_t image = std::uint32_t{r.program->segment()} << 4;
    // One mark every 100h bytes, taken from the address itself so that neighbouring marks differ:
    // the step at 85400h puts 54h at 8547Fh.
    for (std::uint32_t a = image + r.model.image_size + 0x100; a < 0xA0000; a += 0x100)
        r.machine().memory().poke(a + 0x7F, static_cast<std::uint8_t>(a >> 8));
    const std::uint64_t before = base_memory_sum(r);
    // base_memory_sum leaves out the program's image, so this part of it, which should not change
    // during the run, gets a sum of its own.
    const std::uint64_t image_before = checksum(r.machine(), image + 0x200, image + 0x400);
    r.session->press(keys::kEnter);
    r.advance_until("Main memory area = 000000h - 09FFFFh");
    // One character more than the line's 36 is read, so the blank at the end shows that nothing is
    // left over behind it.
    EXPECT_EQ(r.at(20, 0, 37), "Main memory area = 000000h - 09FFFFh ");
    EXPECT_EQ(r.run_state(), "IN PROGRESS");
    r.session->run_until_idle();

    EXPECT_EQ(r.run_state(), "COMPLETED  ");
    EXPECT_TRUE(r.logged().empty());
    EXPECT_EQ(r.address_field(), "0009F000") << "the last progress report, at the last 4 KB below A0000h";
    EXPECT_EQ(base_memory_sum(r), before);
    EXPECT_EQ(checksum(r.machine(), image + 0x200, image + 0x400), image_before) << "the stack and header";
}

// Watches a single byte through the whole sub-test and compares the sequence of values written to
// it, which shows both the order of the patterns and that the contents are put back after each
// one. The address pattern of the default form is not among the cases because it does not keep the
// contents.
TEST(MemoryRealMode, PatternPassesByFormAndSubTest)
{
    struct Case {
        const char* what;
        MemoryForm form;
        int sub_test;
        std::vector<std::uint8_t> fills; // what the watched byte is filled with, in order
    };
    const MemoryForm refresh_first = swapped_passes_form();
    const MemoryForm per_block = block_by_block_form();
    const Case cases[] = {
        {"constant data", MemoryForm{}, 1, {0xFF, 0xAA, 0x55, 0x00}},
        {"refresh", MemoryForm{}, 3, {0xAA, 0x55}},
        {"constant data, refresh first", refresh_first, 1, {0xAA, 0x55, 0x00}},
        {"refresh, refresh first", refresh_first, 3, {0xFF, 0xAA, 0x55}},
        {"constant data, all patterns per block", per_block, 1, {0xFF, 0xAA, 0x55, 0x01}},
        {"refresh, all patterns per block", per_block, 3, {0xAA, 0x55}},
        {"address words, kept block by block", per_block, 2, {0x36}}, // 8000h XOR 1236h, low byte
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryRun r(testkit::test_machine(), memory_model(c.form));
        constexpr std::uint32_t kWatched = 0x81236;
        // C3h is none of the fill values, so the byte put back cannot be mistaken for a pattern.
        r.machine().memory().poke(kWatched, 0xC3);
        WatchedPage page(r.machine(), kWatched);
        r.start(c.sub_test);
        EXPECT_EQ(r.run_state(), "COMPLETED  ");
        std::vector<std::uint8_t> expected;
        // The fills FFh, AAh become the expected writes FFh, C3h, AAh, C3h.
        for (const std::uint8_t f : c.fills) expected.insert(expected.end(), {f, 0xC3});
        EXPECT_EQ(page.written, expected) << "each fill, then the byte put back";
    }
}

// Compares the range line for different memory sizes, record limits and block orders. 639 KB end
// at 9FC00h: the default form stops at the last full 64 KB bank and shows 08FFFFh, the
// block-by-block form goes on to 09FBFFh. An end limit of 8234h is cut down to the bank start
// 8000h, so the line ends at 07FFFFh.
TEST(MemoryRealMode, RangeLineShowsWhatIsTested)
{
    struct Case {
        const char* what;
        std::uint16_t base_kb;
        MemoryForm form;
        framework::MemoryRecord record;
        int sub_test;
        const char* line;
    };
    const MemoryForm per_block = block_by_block_form();
    // Only the parity switch is set; the start segment and the end limit keep the record's
    // defaults.
    const framework::MemoryRecord reference{.parity_check_select = 'y'};
    const Case cases[] = {
        {"640 KB", 640, MemoryForm{}, reference, 1, "Main memory area = 000000h - 09FFFFh"},
        {"the partial top bank is not tested", 639, MemoryForm{}, reference, 3, "Main memory area = 000000h - 08FFFFh"},
        {"the address pattern above the work buffers", 640, MemoryForm{}, reference, 2, nullptr},
        {"an end limit in the record", 640, MemoryForm{}, {.ram_end_limit = 0x8234, .parity_check_select = 'y'}, 1,
         "Main memory area = 000000h - 07FFFFh"},
        {"a start segment in the record", 640, MemoryForm{}, {.ram_start_segment = 0x1000, .parity_check_select = 'y'}, 1,
         "Main memory area = 010000h - 09FFFFh"},
        {"a limit below 1000h: the first bank all the same", 640, MemoryForm{},
         {.ram_end_limit = 0x0800, .parity_check_select = 'y'}, 1,
         "Main memory area = 000000h - 00FFFFh"},
        {"the partial bank tested block by block", 639, per_block, reference, 1,
         "Main memory area = 000000h - 09FBFFh"},
        {"a limit below 1000h counts for nothing there", 640, per_block,
         {.ram_end_limit = 0x0800, .parity_check_select = 'y'}, 1,
         "Main memory area = 000000h - 09FFFFh"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        machine::Profile p = testkit::test_machine();
        p.memory.base_kb = c.base_kb;
        MemoryRun r(p, memory_model(c.form, c.record));
        r.choose(c.sub_test);
        r.session->press(keys::kEnter);
        // The address pattern starts in the bank above the work segment.
        const std::uint16_t work = r.program->sys().word(framework::sys::kBufferSegment);
        // For a work segment of 2000h, 2000h >> 12 is 2 and the next bank 3, so the line starts at
        // 030000h. std::to_string writes decimal, which is enough because the banks of base memory
        // go no higher than 9.
        const std::string line =
            c.line ? c.line : "Main memory area = 0" + std::to_string((work >> 12) + 1) + "0000h - 09FFFFh";
        r.advance_until(line);
        EXPECT_EQ(r.at(20, 0, 36), line);
        r.session->run_until_idle();
        EXPECT_EQ(r.run_state(), "COMPLETED  ");
    }
}

TEST(MemoryRealMode, AddressPatternWritesOnlyAboveTheWorkBuffers)
{
    MemoryRun r;
    const std::uint32_t work = std::uint32_t{r.program->sys().word(framework::sys::kBufferSegment)} << 4;
    // The second range ends 64 KB above the start of the work segment. With that segment on a 64
    // KB boundary this is where the pattern begins: 20000h + 10000h = 30000h.
    const std::uint64_t below = checksum(r.machine(), 0, kBdaStart) ^ checksum(r.machine(), 0x20000, work + 0x10000);
    r.start(2);
    EXPECT_EQ(r.run_state(), "COMPLETED  ");
    EXPECT_EQ(checksum(r.machine(), 0, kBdaStart) ^ checksum(r.machine(), 0x20000, work + 0x10000), below);
    // What the verify phase left: each byte its offset's two bytes XOR the segment's high byte.
    const auto raw = r.machine().memory().raw();
    // 12h XOR 34h is 26h, and with 80h it gives A6h. In the next check the two offset bytes cancel
    // out and the segment's 90h is left.
    EXPECT_EQ(raw[0x81234], 0x12 ^ 0x34 ^ 0x80);
    EXPECT_EQ(raw[0x9FFFF], 0xFF ^ 0xFF ^ 0x90);
}

// A stuck bit in base memory: bit 3 of the byte stuck at 1, found by the 5555h pass.
TEST(MemoryRealMode, StuckBitReportsTheFailingByteOfTheWord)
{
    // `logged` holds the sub-test, the status, the unit, the address byte above the offset, the
    // offset, and the expected and read bytes.
    struct Case {
        const char* what;
        int sub_test;
        std::uint32_t address;
        Logged logged;
        const char* address_field;
    };
    // FFh and AAh have bit 3 set already, so those passes miss the fault; 55h reads back as 5Dh
    // and is the first to show it. A fault at 85433h is in the high byte of the word at 85432h, so
    // the report moves on to offset 5433h. For the address pattern, 54h XOR 80h XOR 32h is E6h,
    // which reads back as EEh.
    const Case cases[] = {
        {"the low byte of a word", 1, 0x85432, {1, 0xFF, 0x00, 0x80, 0x5432, 0x55, 0x5D}, "00085432"},
        {"the high byte: the next address and the high bytes", 1, 0x85433,
         {1, 0xFF, 0x00, 0x80, 0x5433, 0x55, 0x5D}, "00085433"},
        {"refresh", 3, 0x23001, {3, 0xFF, 0x00, 0x20, 0x3001, 0x55, 0x5D}, "00023001"},
        {"the address pattern's verify", 2, 0x85432, {2, 0xFF, 0x00, 0x80, 0x5432, 0x54 ^ 0x80 ^ 0x32 ^ 0x00,
                                                      (0x54 ^ 0x80 ^ 0x32) | 0x08}, "00085432"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryRun r(with_faults({machine::StuckBitFault{.address = c.address, .bit = 3, .value = 1}}));
        r.start(c.sub_test);
        EXPECT_TRUE(r.halted());
        EXPECT_EQ(r.message(), "DATA COMPARE ERROR            ");
        EXPECT_EQ(r.address_field(), c.address_field);
        EXPECT_EQ(r.logged(), std::vector<Logged>{c.logged});
    }
}

// The fault stays in the machine, so both answers lead to a second halt, and its log entry tells
// where the test went on: retry repeats the first entry exactly, continue fails next in the 0000h
// pass, where 00h reads back as 08h.
TEST(MemoryRealMode, RetryTestsTheSameBlockAndContinueTheNext)
{
    const Logged first{1, 0xFF, 0x00, 0x80, 0x5432, 0x55, 0x5D};
    struct Case {
        const char* what;
        std::uint16_t answer;
        Logged second;
    };
    const Case cases[] = {
        {"retry: the same block with the same pattern", kKey3, first},
        {"continue: the rest of the pass, then the 0000h pass", kKey2, {1, 0xFF, 0x00, 0x80, 0x5432, 0x00, 0x08}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryRun r(with_faults({machine::StuckBitFault{.address = 0x85432, .bit = 3, .value = 1}}));
        r.machine().memory().poke(0x85431, 0x11);
        // 18h has bit 3 set, so the stuck bit does not alter it and the byte can be compared after
        // it is put back.
        r.machine().memory().poke(0x85432, 0x18);
        r.start(1);
        ASSERT_TRUE(r.halted());
        r.press({c.answer});
        EXPECT_TRUE(r.halted());
        EXPECT_EQ(r.logged(), (std::vector<Logged>{first, c.second}));
        r.press({kKey1});
        EXPECT_EQ(r.machine().memory().peek(0x85431), 0x11) << "the failing block was put back";
        EXPECT_EQ(r.machine().memory().peek(0x85432), 0x18);
    }
}

TEST(MemoryRealMode, ParityLatchIsReportedOnlyWithTheRecordsSwitch)
{
    // The same fault runs with both values of the switch. With 'n' the sub-test completes and logs
    // nothing, so the fault shows in the latch alone and not in the compared data.
    for (const std::uint8_t parity_switch : {std::uint8_t{'y'}, std::uint8_t{'n'}}) {
        SCOPED_TRACE(parity_switch);
        MemoryRun r(with_faults({machine::ParityErrorFault{.address = 0x64321}}),
                    memory_model(MemoryForm{}, {.parity_check_select = parity_switch}));
        r.start(1);
        if (parity_switch != 'y') {
            EXPECT_EQ(r.run_state(), "COMPLETED  ");
            EXPECT_TRUE(r.logged().empty());
            continue;
        }
        EXPECT_TRUE(r.halted());
        EXPECT_EQ(r.message(), "RAM - PARITY ERROR            ");
        // The block's own values: the pattern both ways, so the high bytes and the next address show.
        EXPECT_EQ(r.logged(), (std::vector<Logged>{{1, 0x01, 0x00, 0x60, 0x4301, 0xFF, 0xFF}}));
        r.press({kKey2});
        EXPECT_TRUE(r.halted()) << "the latch is set again by the next pass";
    }
}

TEST(MemoryRealMode, AddressAliasingIsFoundByTheAddressPattern)
{
    // The 64 KB at 80000h are a second view of those at 70000h, so a write to one bank also
    // changes the other.
    const machine::Profile p =
        with_faults({machine::MemoryAliasFault{.address = 0x80000, .length = 0x10000, .alias_of = 0x70000}});
    {
        // Each block is written, compared and put back before the next one, so both views give
        // back what was just written. The run has its own scope and the address pattern below
        // starts on a fresh machine.
        MemoryRun r(p);
        r.start(1);
        EXPECT_EQ(r.run_state(), "COMPLETED  ") << "a block test that keeps the contents cannot see the alias";
    }
    MemoryRun r(p);
    // The pattern is written to the whole range before it is verified, so the bytes for segment
    // 8000h have replaced those for 7000h by then. At offset 0 the offset bytes add nothing and
    // the segment's high byte is what is compared.
    r.start(2);
    EXPECT_TRUE(r.halted());
    EXPECT_EQ(r.message(), "DATA COMPARE ERROR            ");
    // 7000:0000 holds what was written for 8000:0000: 80h where 70h was expected.
    EXPECT_EQ(r.logged(), (std::vector<Logged>{{2, 0xFF, 0x00, 0x70, 0x0000, 0x70, 0x80}}));
    EXPECT_EQ(r.address_field(), "00070000");
}

} // namespace
} // namespace groups::memory
