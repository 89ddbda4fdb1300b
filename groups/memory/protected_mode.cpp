// Sub-tests 04 protected mode and 05 memory module: extended memory, one 64 KB block per switch.
//
// A real-mode program cannot reach memory above 1 MB, so each block is tested in protected mode (INT 15H
// AH=89h) and the way back is a processor reset through the keyboard controller, with shutdown code 05h and
// the resume address at 40:67h telling the BIOS to go on in the module. The sub-test is therefore a chain of
// resets: everything it needs across one lives in its variables, and the real-mode side after each reset
// decides from them whether to report an error, go on with the next block, the next pass or phase, or end.
// Each block is saved to the save area before it is written and put back after its verify, so extended memory
// keeps its contents.
#include <algorithm>
#include <vector>

#include "framework/image/variables.h"
#include "framework/startup/machine_check.h"
#include "framework/sysconfig/machine_counts.h"
#include "framework/startup/model_variant.h"
#include "groups/memory/group_routines.h"
#include "groups/memory/memory_steps.h"
#include "groups/memory/memory_texts.h"
#include "groups/memory/pm_tables.h"
#include "groups/memory/subtests.h"

namespace groups::memory {

namespace {

constexpr std::uint16_t kFirstExtendedBlock = 0x0010;
constexpr std::uint32_t kWindowBytes = 0x10000;
constexpr std::uint64_t kCountdown = 65536; // loop iterations between blocks
constexpr std::uint16_t kCtrlC = 0x2E03;
constexpr std::uint16_t kCmosIndex = 0x70;
constexpr std::uint8_t kShutdownCode = 0x0F;
constexpr std::uint8_t kMemoryBoardCode = 0xE1;

std::uint8_t low(std::uint16_t w) { return static_cast<std::uint8_t>(w); }
std::uint8_t high(std::uint16_t w) { return static_cast<std::uint8_t>(w >> 8); }

// The report's segment of a block: bits 24-31 in its low byte (the unit), bits 16-23 in its high byte.
std::uint16_t block_segment(std::uint16_t block) { return static_cast<std::uint16_t>(low(block) << 8 | high(block)); }

bool pcb_quiet(State& s) { return s.pcb_test() && !s.form.pm_progress_in_pcb_test; }

// A one-character answer from '1' to `count`, asked again until one is typed.
char ask_until(State& s, std::string_view question, std::size_t count)
{
    for (;;) {
        const char c = ask(s, question);
        if (c >= '1' && static_cast<std::size_t>(c - '1') < count) return c;
    }
}

// The memory board code (register E1h bits 0-2) of the boards with the second table.
bool large_memory_board(State& s)
{
    return (read_system_register(s.module.machine(), kMemoryBoardCode) & 0x07) >= 4;
}

bool second_range(State& s)
{
    const ModuleRange& range = s.form.module_range;
    framework::ModelProgram& p = s.module.program();
    const bool domestic = (p.vars().byte(framework::vars::kDomesticFlag) & 0x0F) == 8;
    switch (range.second_when) {
    case SecondRange::Never: return false;
    case SecondRange::MarketOrModelVariant: {
        const std::uint8_t variant = framework::startup::read_model_variant(p);
        return domestic || variant == 2 || variant == 3;
    }
    case SecondRange::ModelVariantTwoOrMore: return framework::startup::read_model_variant(p) >= 2;
    case SecondRange::BoardCodeFourOrMore: return large_memory_board(s);
    case SecondRange::BoardCodeOutsideLineTest: return p.run_mode() != '2' && large_memory_board(s);
    case SecondRange::ModelIndexNonZero: return framework::startup::model_index(p) != 0;
    case SecondRange::BaseSizeAnswer: {
        const char kept = static_cast<char>(s.get(var::kBaseSizeAnswer));
        const bool asked = kept == '1' || kept == '2';
        char answer = domestic ? '2' : kept;
        if (!domestic && (s.module.pass() == 0 || !asked)) answer = ask_until(s, range.base_question, 2);
        s.put(var::kBaseSizeAnswer, static_cast<std::uint8_t>(answer));
        return answer == '2';
    }
    }
    return false;
}

// The first block and the end block of this run; the memory module's size is asked on the first pass.
void set_pm_range(State& s)
{
    std::uint16_t start = kFirstExtendedBlock;
    std::uint16_t end = static_cast<std::uint16_t>(framework::sysconfig::read_extended_memory_size(s.module.program()) / 64 + start);
    if (s.subtest() == SubTest::MemoryModule) {
        const ModuleRange& range = s.form.module_range;
        const bool second = second_range(s);
        const std::vector<std::uint16_t>& ends = second ? range.second_ends : range.ends;
        start = second ? range.second_start : range.start;
        const char kept = static_cast<char>(s.get(var::kModuleSizeAnswer));
        const bool valid = kept >= '1' && static_cast<std::size_t>(kept - '1') < ends.size();
        const char answer = s.module.pass() == 0 || !valid ? ask_until(s, range.question, ends.size()) : kept;
        s.put(var::kModuleSizeAnswer, static_cast<std::uint8_t>(answer));
        end = ends.at(static_cast<std::size_t>(answer - '1'));
    }
    s.put_word(var::kPmStartBlock, start);
    s.put_word(var::kPmBlock, start);
    s.put_word(var::kPmEndBlock, end);
    show_extended_range(s, std::uint32_t{start} << 16, (std::uint32_t{end} << 16) - 1);
    s.put(var::kPmPhase, s.pcb_test() ? 2 : 0);
    s.put_word(var::kPmPattern, 0xFFFF);
}

// The resume address and the shutdown code are for the one reset that follows them: the program's address left
// at 40:67h and code 05h left in CMOS would send any later reset (a warm start, another program's) into it.
void clear_shutdown_state(machine::Machine& m) { clear_shutdown_resume(m); }

[[noreturn]] void abandon(State& s)
{
    s.module.machine().out8(kCmosIndex, kShutdownCode); // the NMI unmasked again
    s.module.abort_to_menu();
}

void check_ctrl_break(State& s)
{
    machine::RecordView v = s.module.program().vars();
    if (v.byte(framework::vars::kCtrlBreakFlag) == 0) return;
    v.set_byte(framework::vars::kCtrlBreakFlag, 0);
    abandon(s);
}

// The countdown between blocks, during which Ctrl+C abandons the test and other keys are dropped.
void delay_with_keys(State& s)
{
    framework::ModelProgram& p = s.module.program();
    for (;;) {
        s.module.machine().busy_loop(kCountdown);
        machine::Registers look = p.regs();
        look.ah = 0x01;
        p.interrupt(0x16, look);
        if (look.zf()) break;
        machine::Registers read = p.regs();
        read.ah = 0x00;
        p.interrupt(0x16, read);
        if (read.ax == kCtrlC) s.module.abort_to_menu();
    }
    check_ctrl_break(s);
}

void save_interrupt_masks(State& s)
{
    machine::Machine& m = s.module.machine();
    s.put(var::kSavedPicMasks, m.in8(0x21));
    s.put(var::kSavedPicMasks + 1, m.in8(0xA1));
}

void restore_interrupt_masks(State& s)
{
    machine::Machine& m = s.module.machine();
    m.out8(0x21, s.get(var::kSavedPicMasks));
    m.out8(0xA1, s.get(var::kSavedPicMasks + 1));
}

// The module's variables as the protected-mode code reaches them, through the program's data selector.
machine::RecordView pm_variables(State& s)
{
    machine::Machine& m = s.module.machine();
    return machine::RecordView(m.memory(), m.address(sel::kData, s.image_offset(0), var::kSize));
}

void record_pm_error(machine::RecordView v, std::uint8_t kind, std::uint16_t block, std::uint16_t offset,
                     std::uint16_t expected, std::uint16_t read)
{
    v.set_byte(var::kPmErrorKind, kind);
    v.set_word(var::kPmErrorSegment, block_segment(block));
    v.set_word(var::kPmErrorOffset, offset);
    v.set_word(var::kPmErrorExpected, expected);
    v.set_word(var::kPmErrorRead, read);
}

// The block in test, in protected mode: saved, written and verified by phase, put back. A difference or a set
// latch is recorded for the real-mode side.
void test_window(State& s)
{
    machine::Machine& m = s.module.machine();
    machine::RecordView v = pm_variables(s);
    const std::uint16_t block = v.word(var::kPmBlock);
    set_window(s, block);
    if (v.word(var::kPmEndBlock) == kFirstExtendedBlock) return; // no extended memory

    static constexpr WindowFill kFills[] = {WindowFill::Bytes, WindowFill::DescendingWords, WindowFill::FirstByte};
    const std::uint32_t window = m.address(sel::kWindow, 0, kWindowBytes);
    const std::uint32_t save = m.address(sel::kSave, 0, kWindowBytes);
    const WindowOutcome outcome =
        test_window_kept(m, window, save, kFills[std::min<unsigned>(v.byte(var::kPmPhase), 2)], v.word(var::kPmPattern),
                         [&v](bool saved) { v.set_byte(var::kPmWindowState, saved ? kWindowSaved : kWindowUntouched); });
    if (outcome.mismatch) {
        const Mismatch& d = *outcome.mismatch;
        record_pm_error(v, kErrorCompare, block, static_cast<std::uint16_t>(d.address - window), d.expected, d.read);
    } else if (outcome.latched) {
        record_pm_error(v, kErrorLatch, block, 0, 0, 0); // only the block: the data stay cleared
    }
}

[[noreturn]] void reset_through_controller(State& s)
{
    groups::memory::reset_through_controller(s.module.machine(), s.form.reset_wait == ResetWait::A20Gate);
}

// One block: its progress report and countdown, the shutdown state, the switch, the test, the reset.
[[noreturn]] void run_block(State& s)
{
    machine::Machine& m = s.module.machine();
    const std::uint16_t block = s.word(var::kPmBlock);
    if (!pcb_quiet(s)) {
        report_progress(s, block_segment(block), 0);
        delay_with_keys(s);
    }
    s.put(var::kPmErrorKind, kErrorNone);
    for (std::uint16_t at = var::kPmErrorSegment; at < var::kSavedPicMasks; at += 2) s.put_word(at, 0);
    save_interrupt_masks(s);
    set_shutdown_resume(m, {s.module.program().segment(), s.point_offset(kPmResume)});
    prepare_switch(s);

    if (switch_to_protected_mode(m, {s.module.program().segment(), s.image_offset(var::kGdt)}) != 0) {
        clear_shutdown_state(m);
        m.cpu().sti();
        report_error(s, kNoProtectedMode, Found{.segment = block_segment(block)});
    }
    test_window(s);
    reset_through_controller(s);
}

// The next block, the next pass of the byte phase, the next phase, or the end.
[[noreturn]] void next_block(State& s)
{
    const auto block = static_cast<std::uint16_t>(s.word(var::kPmBlock) + 1);
    s.put_word(var::kPmBlock, block);
    if (block < s.word(var::kPmEndBlock)) run_block(s);
    s.put_word(var::kPmBlock, s.word(var::kPmStartBlock));
    if (s.get(var::kPmPhase) == 0) {
        const auto pattern = static_cast<std::uint16_t>(s.word(var::kPmPattern) - 0x5555);
        s.put_word(var::kPmPattern, pattern);
        if (pattern != 0xAAAB) run_block(s);
    }
    s.put(var::kPmPhase, s.get(var::kPmPhase) + 1u);
    if (s.get(var::kPmPhase) >= 3) end_group(s.module);
    s.put_word(var::kPmPattern, 0xFFFF);
    run_block(s);
}

void show_test_data(State& s)
{
    const std::uint16_t pattern = s.word(var::kPmPattern);
    const std::string digits = s.get(var::kPmPhase) == 1 ? hex(pattern, 4) : hex(low(pattern), 2) + "  ";
    show_text(s, text::kTestDataRow, 0, std::string(text::kTestData) + digits);
}

} // namespace

void protected_mode(State& s)
{
    machine::Machine& m = s.module.machine();
    s.module.set_continue(kGroupEnd);
    s.module.set_retry(kGroupEnd);
    s.module.keep_interrupt_masks();
    s.module.keep([&m] { clear_shutdown_state(m); });
    set_pm_range(s);
    run_block(s);
}

void pm_resume(State& s)
{
    machine::Machine& m = s.module.machine();
    reset_latches(s.module);
    restore_interrupt_masks(s);
    clear_shutdown_state(m);
    m.out8(kCmosIndex, kShutdownCode); // the NMI unmasked
    m.cpu().sti();

    const std::uint8_t kind = s.get(var::kPmErrorKind);
    if (kind != kErrorNone) {
        report_error(s, kind == kErrorLatch ? kParityError : kDataCompareError,
                     Found{.segment = s.word(var::kPmErrorSegment), .offset = s.word(var::kPmErrorOffset),
                           .expected = s.word(var::kPmErrorExpected), .read = s.word(var::kPmErrorRead)});
    }
    if (!pcb_quiet(s)) {
        m.busy_loop(2 * kCountdown);
        check_ctrl_break(s);
    }
    const std::uint16_t pattern = s.word(var::kPmPattern);
    if (s.get(var::kPmPhase) == 1) s.put_word(var::kPmPattern, pattern ^ 0x8000);
    if (s.get(var::kPmPhase) == 2) s.put_word(var::kPmPattern, (pattern & 0xFF00) | low(pattern - 1));
    if (!pcb_quiet(s)) show_test_data(s);
    next_block(s);
}

void pm_exception(State& s, std::uint8_t vector)
{
    machine::Machine& m = s.module.machine();
    machine::Memory& mem = m.memory();
    // The window descriptor as the table has it, whatever the fault found there.
    const std::uint32_t d = m.address(sel::kTable, sel::kWindow, 8);
    mem.write16(d, 0xFFFF);
    mem.write8(d + 5, 0x93);

    // Characters only, at row 4 of both text screens.
    const std::string shown = std::string(text::kInterrupt) + hex(0x80u + vector, 2);
    const auto cells = static_cast<std::uint32_t>(2 * shown.size());
    for (const std::uint16_t screen : {sel::kMono, sel::kColour}) {
        const std::uint32_t at = m.address(screen, text::kInterruptRow * 160u, cells);
        for (std::uint32_t i = 0; i < shown.size(); ++i) mem.write8(at + 2 * i, static_cast<std::uint8_t>(shown[i]));
    }

    machine::RecordView v = pm_variables(s);
    if (v.byte(var::kPmWindowState) == kWindowSaved) {
        mem.copy(m.address(sel::kWindow, 0, kWindowBytes), m.address(sel::kSave, 0, kWindowBytes), kWindowBytes);
        v.set_byte(var::kPmWindowState, kWindowUntouched);
    }
    record_pm_error(v, kErrorException, v.word(var::kPmBlock), 0, static_cast<std::uint16_t>(0x80u + vector), 0);
    reset_through_controller(s);
}

} // namespace groups::memory
