// The MEMORY TEST's protected-mode sub-tests from HURVEL's menus: a processor reset per 64 KB window and pass,
// extended memory kept, and the faults found across the reset.
#include <gtest/gtest.h>

#include "framework/image/variables.h"
#include "machine/devices/cmos_rtc.h"
#include "groups/memory/memory_state.h"
#include "groups/memory/memory_testing.h"

namespace groups::memory {
namespace {

using namespace testing;

constexpr std::uint32_t kOneMegabyte = 0x100000;
constexpr int kPasses = 6; // four byte patterns, the descending words, the first bytes

machine::Profile with_extended(std::uint32_t kb, machine::Profile p = testkit::test_machine())
{
    p.memory.extended_kb = kb;
    return p;
}

// Marks all over extended memory, so a window put back wrong cannot pass for untouched.
void mark_extended_memory(machine::Machine& m)
{
    const std::uint32_t top = m.memory().extended_top();
    for (std::uint32_t a = kOneMegabyte; a < top; a += 0x101) m.memory().poke(a, static_cast<std::uint8_t>(a >> 9));
}

std::uint64_t extended_sum(machine::Machine& m)
{
    return checksum(m, kOneMegabyte, m.memory().extended_top());
}

// Shutdown code 05h in CMOS and the program's address at 40:67h are for one reset only.
void expect_no_shutdown_state(MemoryRun& r)
{
    EXPECT_EQ(r.machine().cmos().byte(0x0F), 0x00);
    EXPECT_EQ(r.session->peek16(0x40, 0x67), 0x0000);
    EXPECT_EQ(r.session->peek16(0x40, 0x69), 0x0000);
}

TEST(MemoryProtectedMode, EveryWindowIsTestedThroughAResetAndExtendedMemoryKept)
{
    MemoryRun r; // 7 MB of extended memory: windows 0010h to 007Fh
    mark_extended_memory(r.machine());
    const std::uint64_t before = extended_sum(r.machine());
    // The first bytes of the first and the last window, as the passes write them.
    WatchedPage first(r.machine(), 0x100000), last(r.machine(), 0x7F0000);
    const std::uint8_t first_was = first.bytes[0], last_was = last.bytes[0];
    r.choose(4);
    r.session->press(keys::kEnter);
    r.advance_until("Extended memory area = 00100000h - 007FFFFFh");
    EXPECT_EQ(r.at(20, 0, 44), "Extended memory area = 00100000h - 007FFFFFh");
    r.session->run_until_idle();

    EXPECT_EQ(r.run_state(), "COMPLETED  ");
    EXPECT_TRUE(r.logged().empty());
    EXPECT_EQ(r.machine().processor_resets(), std::uint64_t{0x70} * kPasses);
    EXPECT_EQ(r.address_field(), "007F0000") << "the last window's report, bits 24-31 and 16-23 unshifted";
    EXPECT_EQ(extended_sum(r.machine()), before);
    // Window 0010h takes FFh, AAh, 55h, 00h, then FFFFh down, then its first byte FFh; window 007Fh (the 112th)
    // the odd half of the words (7FFFh down) and FFh - 6Fh; each written back after its test.
    const auto passes = [](std::uint8_t was, std::vector<std::uint8_t> fills) {
        std::vector<std::uint8_t> out;
        for (const std::uint8_t f : fills) out.insert(out.end(), {f, was});
        return out;
    };
    EXPECT_EQ(first.written, passes(first_was, {0xFF, 0xAA, 0x55, 0x00, 0xFF, 0xFF}));
    EXPECT_EQ(last.written, passes(last_was, {0xFF, 0xAA, 0x55, 0x00, 0xFF, 0x90}));
    expect_no_shutdown_state(r);
}

TEST(MemoryProtectedMode, WithoutExtendedMemoryEachPassSwitchesOnce)
{
    MemoryRun r(with_extended(0));
    r.start(4);
    EXPECT_EQ(r.run_state(), "COMPLETED  ");
    EXPECT_EQ(r.machine().processor_resets(), std::uint64_t{kPasses});
    expect_no_shutdown_state(r);
}

TEST(MemoryProtectedMode, AStuckBitAboveSixteenMegabytesIsReportedAfterTheReset)
{
    MemoryRun r(with_faults({machine::StuckBitFault{.address = 0x1234567, .bit = 0, .value = 0}},
                            with_extended(20480)));
    mark_extended_memory(r.machine());
    const std::uint64_t before = extended_sum(r.machine());
    r.start(4);
    EXPECT_TRUE(r.halted());
    EXPECT_EQ(r.message(), "DATA COMPARE ERROR            ");
    EXPECT_EQ(r.address_field(), "01234567");
    EXPECT_EQ(r.at(5, 12, 2), "FF");
    EXPECT_EQ(r.at(5, 35, 2), "FE");
    EXPECT_EQ(r.logged(), (std::vector<Logged>{{4, 0xFF, 0x01, 0x23, 0x4567, 0xFF, 0xFE}}));
    EXPECT_EQ(r.machine().processor_resets(), 0x124u - 0x10u) << "found in the first pass, at window 0123h";
    EXPECT_EQ(extended_sum(r.machine()), before) << "the window was put back before the reset";
    r.press({kKey2});
    EXPECT_EQ(r.run_state(), "ABORTED    ") << "continue ends the sub-test";
    expect_no_shutdown_state(r);
}

TEST(MemoryProtectedMode, AParityLatchSetInAWindowIsAParityError)
{
    MemoryRun r(with_faults({machine::ParityErrorFault{.address = 0x150010}}));
    r.start(4);
    EXPECT_TRUE(r.halted());
    EXPECT_EQ(r.message(), "RAM - PARITY ERROR            ");
    // Only the block is recorded for a latch: the data stay as cleared, and the equal bytes move the address on.
    EXPECT_EQ(r.logged(), (std::vector<Logged>{{4, 0x01, 0x00, 0x15, 0x0001, 0x00, 0x00}}));
}

TEST(MemoryProtectedMode, ARefusedSwitchIsReportedAndLeavesNoShutdownState)
{
    MemoryRun r(with_faults({machine::ProtectedModeRefusedFault{}}));
    r.start(4);
    EXPECT_TRUE(r.halted());
    EXPECT_EQ(r.message(), "RAM - PROTECTED MODE NO CHANGE");
    // Data without meaning, equal, so shown as the high bytes of the next address.
    EXPECT_EQ(r.logged(), (std::vector<Logged>{{4, 0x02, 0x00, 0x10, 0x0001, 0x00, 0x00}}));
    EXPECT_EQ(r.machine().processor_resets(), 0u);
    expect_no_shutdown_state(r);
    r.press({kKey3});
    EXPECT_EQ(r.run_state(), "ABORTED    ") << "retry ends the sub-test too";
}

// A page of RAM whose first read after the window's save stands for an instruction that faults while the
// window holds test data.
struct FaultingPage : WatchedPage {
    FaultingPage(machine::Machine& m, std::uint32_t address) : WatchedPage(m, address), machine(m) {}
    std::uint8_t mem_read(std::uint32_t a) override
    {
        if (++reads == 0x1001 && machine.cpu().protected_mode()) machine.processor_exception(0x0D);
        return WatchedPage::mem_read(a);
    }
    machine::Machine& machine;
    int reads = 0;
};

TEST(MemoryProtectedMode, AnExceptionInAWindowPutsTheBlockBackAndIsReported)
{
    MemoryRun r(with_extended(1024));
    mark_extended_memory(r.machine());
    const std::uint64_t before = extended_sum(r.machine());
    FaultingPage page(r.machine(), 0x130000);
    const auto page_before = page.bytes;
    r.start(4);
    EXPECT_TRUE(r.halted());
    EXPECT_EQ(r.message(), "DATA COMPARE ERROR            ");
    // The window of the exception, and 80h plus the vector where the handler shows it.
    EXPECT_EQ(r.logged(), (std::vector<Logged>{{4, 0xFF, 0x00, 0x13, 0x0000, 0x8D, 0x00}}));
    // The handler's notice at row 4 of both text screens; the monochrome one nobody draws over.
    std::string mono;
    for (std::uint32_t i = 0; i < 22; ++i) mono += static_cast<char>(r.machine().memory().read8(0xB0280 + 2 * i));
    EXPECT_EQ(mono, "interrupt happend = 8D");
    EXPECT_EQ(r.at(4, 0, 12), "interrupt ha") << "on the colour screen the pass count is drawn over it";
    EXPECT_EQ(page.bytes, page_before) << "the block was put back from the save area";
    EXPECT_EQ(extended_sum(r.machine()), before);
    EXPECT_EQ(r.machine().processor_resets(), 4u) << "windows 0010h-0012h, then the handler's reset";
}

TEST(MemoryProtectedMode, CtrlCBetweenWindowsAbandonsOtherKeysAreSwallowed)
{
    {
        MemoryRun r(with_extended(2048));
        r.choose(4);
        r.session->press(keys::kEnter);
        ASSERT_TRUE(r.advance_until("Extended memory area"));
        // A key the sub-test menu would take: dropped between windows, it never reaches the menu.
        r.session->press(keys::kDown);
        r.session->run_until_idle();
        EXPECT_EQ(r.run_state(), "COMPLETED  ");
        EXPECT_EQ(r.session->screen().attribute(13, 0), 0x70) << "the cursor still on 04";
        EXPECT_EQ(r.session->screen().attribute(14, 0), 0x07);
    }
    MemoryRun r(with_extended(2048));
    r.choose(4);
    r.session->press(keys::kEnter);
    ASSERT_TRUE(r.advance_until("Extended memory area"));
    const std::uint64_t resets = r.machine().processor_resets();
    r.session->press(keys::kCtrlC);
    r.session->run_until_idle();
    EXPECT_LE(r.machine().processor_resets(), resets + 1) << "no window after the one under way";
    // Abandoned, not ended: the sub-test menu with no result of the run.
    EXPECT_TRUE(r.in_subtest_menu());
    EXPECT_EQ(r.run_state(), std::string(11, ' '));
    EXPECT_EQ(r.at(4, 12, 5), "XXXXX");
    expect_no_shutdown_state(r);
    EXPECT_EQ(r.machine().cmos().byte(0x0F), 0x00);
}

TEST(MemoryProtectedMode, MemoryModuleAsksItsSizeOnTheFirstPassOnly)
{
    MemoryRun r;
    r.choose(5, true);
    r.press({keys::kEnter});
    EXPECT_EQ(r.at(13, 0, 51), "Extended memory size (1:4MB,2:8MB,3:16MB,4:24MB) ? ");
    r.press({'5' | 0x0600, keys::kEnter});
    EXPECT_EQ(r.at(13, 0, 51), "Extended memory size (1:4MB,2:8MB,3:16MB,4:24MB) ? ") << "asked again";
    r.session->press('1' | 0x0200);
    r.session->press(keys::kEnter);
    r.advance_until("Extended memory area = 00400000h - 007FFFFFh");
    EXPECT_EQ(r.at(20, 0, 44), "Extended memory area = 00400000h - 007FFFFFh");
    // The second pass of the loop goes on without the question.
    ASSERT_TRUE(r.advance_until("PASS COUNT: 00001", 100 * machine::kMillisecond));
    const std::uint64_t resets = r.machine().processor_resets();
    EXPECT_GE(resets, std::uint64_t{0x40} * kPasses) << "the first pass: 64 windows, six passes each";
    EXPECT_EQ(r.session->advance(500 * machine::kMillisecond), machine::RunStop::Deadline) << "no question waits";
    EXPECT_GT(r.machine().processor_resets(), resets);
}

TEST(MemoryProtectedMode, MemoryModuleRangeByAnswerAndMachine)
{
    struct Case {
        const char* what;
        std::uint8_t market, model_variant;
        std::uint16_t answer;
        const char* line;
    };
    const Case cases[] = {
        {"4 MB from 4 MB", 0, 0, '1' | 0x0200, "Extended memory area = 00400000h - 007FFFFFh"},
        {"24 MB from 4 MB", 0, 0, '4' | 0x0500, "Extended memory area = 00400000h - 01BFFFFFh"},
        {"the domestic market starts at 8 MB", 8, 0, '1' | 0x0200, "Extended memory area = 00800000h - 00BFFFFFh"},
        {"model variant 3 starts at 8 MB", 0, 3, '3' | 0x0400, "Extended memory area = 00800000h - 017FFFFFh"},
        {"model variant 1 starts at 4 MB", 0, 1, '2' | 0x0300, "Extended memory area = 00400000h - 00BFFFFFh"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        machine::Profile p = testkit::test_machine();
        p.system_registers.values[0xDA] = c.model_variant;
        // The start-up's machine check keeps the market nibble of the maker's BIOS information.
        MemoryRun r(p, memory_model(), [&c](MemoryRun& run) {
            run.program->vars().set_byte(framework::vars::kDomesticFlag, c.market);
            run.program->jump(framework::Routine::TaskSelect);
        });
        r.choose(5);
        r.press({keys::kEnter});
        r.session->press(c.answer);
        r.session->press(keys::kEnter);
        r.advance_until(c.line);
        EXPECT_EQ(r.at(20, 0, 44), c.line);
    }
}

// The PCB test runs only the first-byte phase, without reports or countdowns.
TEST(MemoryProtectedMode, PcbTestWritesOnlyEachWindowsFirstByte)
{
    for (const bool progress : {false, true}) {
        SCOPED_TRACE(progress ? "reports in the PCB test" : "quiet");
        MemoryForm form;
        form.pm_progress_in_pcb_test = progress;
        MemoryRun r(with_extended(1024), memory_model(form), [](MemoryRun& run) {
            framework::ModelProgram& p = *run.program;
            p.sys().set_byte(framework::sys::kRunModeCopy, '3');
            p.sys().set_byte(framework::sys::kMenuLevel, framework::sys::kLevelSubTestSel);
            p.tc().set_byte(framework::tc::kItemList, 0x24);
            p.tc().set_byte(framework::tc::kItemCount, 1);
            mark_extended_memory(p.machine());
            run.sum = extended_sum(p.machine());
            p.jump(framework::Routine::TestControl);
        });
        EXPECT_EQ(r.run_state(), "COMPLETED  ");
        EXPECT_EQ(r.machine().processor_resets(), 0x10u) << "one pass over the 16 windows";
        EXPECT_EQ(extended_sum(r.machine()), r.sum);
        if (progress) EXPECT_EQ(r.address_field(), "001F0000");
        else EXPECT_NE(r.address_field(), "001F0000") << "no progress report";
    }
}

} // namespace
} // namespace groups::memory
