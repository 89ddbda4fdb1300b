// The forms of the other programs' MEMORY TEST modules, each on HURVEL's machine: the memory module's size
// questions and start rules, the controller wait before the reset, the upper-memory write.
#include <gtest/gtest.h>

#include "framework/image/variables.h"
#include "groups/memory/memory_testing.h"

namespace groups::memory {
namespace {

using namespace testing;

// A typed character as a key word: for the digits used here the high byte is 0, so '3' gives
// 0033h.
std::uint16_t key(char c) { return static_cast<std::uint16_t>(c); }

// Each case runs the memory-module sub-test on a fresh machine and compares the range line it
// shows. Starts and ends count 64 KB blocks and the end block is exclusive: with the ends 0080h,
// 00C0h, 0140h the answer '3' picks 0140h, and 0140h * 10000h - 1 gives the shown end 013FFFFFh.
TEST(MemoryForms, MemoryModuleRangesByQuestionAndRule)
{
    ModuleRange three_sizes;
    three_sizes.question = "Extended memory size (1:4MB,2:8MB,3:16MB) ? ";
    three_sizes.ends = {0x0080, 0x00C0, 0x0140};
    three_sizes.second_when = SecondRange::Never;
    ModuleRange by_board = three_sizes;
    by_board.question = "Extended memory size (1:8MB,2:16MB,3:32MB) ? ";
    by_board.start = 0x0080;
    by_board.ends = {0x0100, 0x0180, 0x0280};
    by_board.second_when = SecondRange::BoardCodeFourOrMore;
    by_board.second_start = 0x0080;
    by_board.second_ends = {0x0180, 0x0200, 0x0300};
    // A copy of `by_board`, so both rules choose between the same two tables: the answer '3' ends
    // at 027FFFFFh with the first and at 02FFFFFFh with the second.
    ModuleRange by_variant = by_board;
    by_variant.second_when = SecondRange::ModelVariantTwoOrMore;
    ModuleRange asked_base;
    asked_base.second_when = SecondRange::BaseSizeAnswer;
    ModuleRange by_board_outside_line_test = by_board;
    by_board_outside_line_test.second_when = SecondRange::BoardCodeOutsideLineTest;
    ModuleRange by_model_index;
    by_model_index.question = "Extended memory size (1:2MB,2:4MB,3:8MB) ? ";
    by_model_index.start = 0x0020;
    by_model_index.ends = {0x0040, 0x0060, 0x00A0};
    by_model_index.second_when = SecondRange::ModelIndexNonZero;
    by_model_index.second_start = 0x0040;
    // Both tables have the same ends, so only the start tells which was taken: the answer '3' ends
    // at 009FFFFFh either way.
    by_model_index.second_ends = by_model_index.ends;

    // `last_question` is the question still open when one answer is left, `line` the range line
    // that this answer must lead to. The two defaulted fields stand last so that a row may leave
    // them out.
    struct Case {
        const char* what;
        ModuleRange range;
        std::uint8_t board_code, model_variant, market;
        std::vector<char> typed; // each answer, with Enter after it
        std::string last_question;
        std::string line;
        std::uint8_t model_index = 0; // as the machine check left it
        char run_mode = '0';
    };
    // In the base-size rows the answers go to two questions: '3', '2', '2' is a refused '3', then
    // '2' for 8 MB of base memory, then '2' for the size, which takes 0100h from the second table
    // and ends the line at 00FFFFFFh.
    const Case cases[] = {
        {"three sizes: a fourth answer is asked again", three_sizes, 0, 0, 0, {'4', '3'}, three_sizes.question,
         "Extended memory area = 00400000h - 013FFFFFh"},
        {"the board code below 4: the first table", by_board, 3, 0, 0, {'1'}, by_board.question,
         "Extended memory area = 00800000h - 00FFFFFFh"},
        {"the board code 4: the second table", by_board, 4, 0, 0, {'1'}, by_board.question,
         "Extended memory area = 00800000h - 017FFFFFh"},
        {"model variant 2: the second table", by_variant, 0, 2, 0, {'3'}, by_variant.question,
         "Extended memory area = 00800000h - 02FFFFFFh"},
        {"model variant 1: the first table", by_variant, 0, 1, 0, {'3'}, by_variant.question,
         "Extended memory area = 00800000h - 027FFFFFh"},
        {"the base size asked first: 8 MB", asked_base, 0, 0, 0, {'3', '2', '2'}, asked_base.question,
         "Extended memory area = 00800000h - 00FFFFFFh"},
        {"the base size asked first: 4 MB", asked_base, 0, 0, 0, {'1', '1'}, asked_base.question,
         "Extended memory area = 00400000h - 007FFFFFh"},
        {"the domestic market counts as 8 MB, unasked", asked_base, 0, 0, 8, {'4'}, asked_base.question,
         "Extended memory area = 00800000h - 01FFFFFFh"},
        {"the board code 4 outside the line test: the second table", by_board_outside_line_test, 4, 0, 0, {'1'},
         by_board.question, "Extended memory area = 00800000h - 017FFFFFh"},
        {"the board code 4 counts as 0 in the line test", by_board_outside_line_test, 4, 0, 0, {'1'},
         by_board.question, "Extended memory area = 00800000h - 00FFFFFFh", 0, '2'},
        {"the first model: from 2 MB", by_model_index, 0, 0, 0, {'2'}, by_model_index.question,
         "Extended memory area = 00200000h - 005FFFFFh"},
        {"the second model: from 4 MB with the same ends", by_model_index, 0, 0, 0, {'3'}, by_model_index.question,
         "Extended memory area = 00400000h - 009FFFFFh", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryForm form;
        form.module_range = c.range;
        machine::Profile p = testkit::test_machine();
        p.system_registers.values[0xE1] = c.board_code;
        p.system_registers.values[0xDA] = c.model_variant;
        // The values that the range rules look at are set before the jump to TaskSelect, so they
        // are in place when the sub-test starts.
        MemoryRun r(p, memory_model(form), [&c](MemoryRun& run) {
            run.program->vars().set_byte(framework::vars::kDomesticFlag, c.market);
            run.program->header(framework::HeaderSlot::Rom).set_byte(framework::unit::kModelIndex, c.model_index);
            run.program->jump(framework::Routine::TaskSelect);
        });
        r.choose(5);
        // The line test's mode for the sub-test alone: the menus that led here refuse it.
        r.program->header(framework::HeaderSlot::Type).set_byte(0, static_cast<std::uint8_t>(c.run_mode));
        r.press({keys::kEnter});
        // The last answer is held back so that the question checked next is still open: after a
        // refused '4' that is the size question asked again, after a base answer the size question
        // that follows it.
        for (std::size_t i = 0; i + 1 < c.typed.size(); ++i) r.press({key(c.typed[i]), keys::kEnter});
        EXPECT_EQ(r.at(13, 0, static_cast<int>(c.last_question.size())), c.last_question);
        r.session->press(key(c.typed.back()));
        r.session->press(keys::kEnter);
        // The run is followed only until the range line shows; how the sub-test ends is not part
        // of this case.
        r.advance_until(c.line);
        EXPECT_EQ(r.at(20, 0, 44), c.line);
    }
}

// Before the reset command the form waits for the controller and reads its output port until A20 shows open.
TEST(MemoryForms, TheA20WaitReadsTheOutputPortBeforeEachReset)
{
    // Generation 4 is the counter-case: the same count is taken where no wait may appear.
    for (const MemoryForm& form : {generation4_form(), generation3_form()}) {
        const ResetWait wait = form.reset_wait;
        SCOPED_TRACE(wait == ResetWait::None ? "generation 4: no wait" : "generation 3: the A20 wait");
        machine::Profile p = testkit::test_machine();
        // 128 KB of extended memory make two 64 KB windows, the factor 2 in the number of resets
        // expected below.
        p.memory.extended_kb = 128;
        MemoryRun r(p, memory_model(form));
        r.choose(4);
        // Tracing starts after the menu choice, so the port accesses made while choosing are not
        // in the trace.
        r.session->trace_ports(true);
        r.press({keys::kEnter});
        EXPECT_EQ(r.run_state(), "COMPLETED  ");
        int resets = 0, checked = 0;
        const auto& trace = r.session->port_trace();
        for (std::size_t i = 0; i < trace.size(); ++i) {
            // FEh written to port 64h is the keyboard controller's command that pulses the
            // processor's reset line; other accesses are passed over.
            if (!(trace[i].write && trace[i].port == 0x64 && trace[i].value == 0xFE)) continue;
            ++resets;
            // The accesses just before: output-port command, status poll, the port's byte with bit 1 set.
            if (i >= 3 && trace[i - 1].port == 0x60 && !trace[i - 1].write && (trace[i - 1].value & 0x02) &&
                trace[i - 3].port == 0x64 && trace[i - 3].write && trace[i - 3].value == 0xD0)
                ++checked;
        }
        EXPECT_EQ(resets, 2 * 6);
        // With the wait, each reset must have it directly before it; without, the count must be 0,
        // so a wait run in the wrong form fails as well.
        EXPECT_EQ(checked, wait == ResetWait::A20Gate ? resets : 0);
    }
}

TEST(MemoryForms, UpperMemoryWriteEndsNormallyAndTheRomKeepsItsBytes)
{
    // The form supplies the code of sub-test 07; the menu line for it has to be added to group 2
    // of the model separately.
    framework::ModelData model = memory_model(upper_memory_write_form());
    for (framework::GroupData& g : model.groups)
        if (g.group == 2) g.items.push_back("07 - Data write to E0000-FFFFFh");
    MemoryRun r(testkit::test_machine(), model);
    // The sum is taken before the run, over the range that the zero words are aimed at. An equal
    // sum afterwards shows that the ROM ignored the writes, and the sub-test still completes
    // because it reads nothing back.
    const std::uint64_t rom = checksum(r.machine(), 0xE0000, 0x100000);
    r.start(7);
    EXPECT_EQ(r.run_state(), "COMPLETED  ");
    EXPECT_EQ(checksum(r.machine(), 0xE0000, 0x100000), rom);
}

// An item with nothing behind it still ends through the group's own end: the NMI the handler masked is unmasked
// again and the latches are reset.
TEST(MemoryForms, AnEmptyItemEndsThroughTheGroupsEnd)
{
    MemoryForm form;
    form.subtests = {SubTest::None};
    framework::ModelData model = memory_model(form);
    for (framework::GroupData& g : model.groups)
        if (g.group == 2) g.items = {"01 - (no test)"};
    MemoryRun r(testkit::test_machine(), model);
    r.choose(1);
    r.session->trace_ports(true);
    r.press({keys::kEnter});
    EXPECT_EQ(r.run_state(), "COMPLETED  ");
    std::vector<std::uint8_t> cmos_index;
    // Only writes to the CMOS index port are gathered. Bit 7 of the index masks the NMI, so 8Fh
    // and 0Fh select the same register with the NMI off and on; the first and last writes are what
    // count, whatever is selected between them.
    for (const auto& a : r.session->port_trace())
        if (a.write && a.port == 0x70) cmos_index.push_back(static_cast<std::uint8_t>(a.value));
    // An empty list must stop the test here, since front() and back() need at least one element.
    ASSERT_FALSE(cmos_index.empty());
    EXPECT_EQ(cmos_index.front(), 0x8F) << "masked by the handler";
    EXPECT_EQ(cmos_index.back(), 0x0F) << "unmasked by the group's end";
}

} // namespace
} // namespace groups::memory
