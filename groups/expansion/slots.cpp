/*
 * Takes a slot of the wrap test from its choice through power-on and the I/O window to its end,
 * with the form deciding which registers, values and waits are used. start_slot saves, registers
 * the put-back, powers and maps; fail_step powers the socket down and reports, and
 * resume_after_failure brings it up again and jumps back into the test. What must last across
 * those jumps is kept in the module's variables. kPowered and kSaved hold one bit per slot and
 * tell end_slot whether a slot is still due and whether it has copies to restore.
 */
#include "groups/expansion/slots.h"

#include <memory>

#include "framework/image/sys_parameter.h"
#include "framework/model/header_field.h"
#include "groups/expansion/expansion_texts.h"
#include "groups/expansion/subtests.h"
#include "machine/assembly/machine.h"
#include "machine/core/trampoline.h"

namespace groups::expansion {

namespace {

constexpr std::uint8_t kPowerControl = 0x02, kGeneralControl = 0x03, kStatusChange = 0x05, kWindowEnable = 0x06,
                       kIoControl = 0x07, kMiscControl = 0x3F;
constexpr std::uint8_t kCardDetectInterrupt = 0x08; // register 05h
// Both belong to register 06h. Masking with 3Fh clears bits 6 and 7, the enables of the two I/O
// windows, and keeps the memory windows' bits.
constexpr std::uint8_t kIoWindow0 = 0x40, kWindowsOfIo = 0x3F;
constexpr std::uint8_t kMakerPower[2] = {0x66, 0x67};
constexpr std::uint8_t kMakerPowerOn[2] = {0xD0, 0xD4};
constexpr std::uint8_t kMakerWindow[2][2] = {{0x20, 0x8C}, {0x21, 0xFF}};
// A refresh cycle is two toggle changes of 15 us, so 340 cycles take about 10 ms and 6700 about
// 200 ms.
constexpr std::uint16_t kPowerLoops = 40, kSupplyRefreshCycles = 6700, kStepRefreshCycles = 340;

std::uint8_t bit(std::uint8_t slot) { return static_cast<std::uint8_t>(1u << slot); }

std::uint16_t saved_registers(std::uint8_t slot) { return slot ? var::kSavedSlot1 : var::kSavedSlot0; }

void write(State& s, std::uint8_t reg, std::uint8_t value) { write_pcic_register(s.machine(), s.socket(), reg, value); }
std::uint8_t read(State& s, std::uint8_t reg) { return read_pcic_register(s.machine(), s.socket(), reg); }

// The slot's registers and, for the run's first slot, the maker's, for the put-back.
void save_slot(State& s)
{
    const std::uint8_t slot = s.slot();
    // The copies are read back only by the RestoreSaved end, so the other forms save nothing.
    if (s.form.slot_end != SlotEnd::RestoreSaved) return;
    machine::Machine& m = s.machine();
    std::array<std::uint8_t, kSavedRegisters.size()> regs{};
    save_registers(m, s.socket(), regs);
    for (std::size_t i = 0; i < regs.size(); ++i) s.put(static_cast<std::uint16_t>(saved_registers(slot) + i), regs[i]);
    s.put(var::kSaved, s.get(var::kSaved) | bit(slot));
    // These registers are not per slot, and a second save could take in values the test itself has
    // set. The first copy therefore stands.
    if (s.get(var::kMakerSaved)) return;
    for (std::size_t i = 0; i < kSavedMakerRegisters.size(); ++i)
        s.put(static_cast<std::uint16_t>(var::kSavedMaker + i), read_maker_register(m, kSavedMakerRegisters[i]));
    s.put(var::kMakerSaved, 1);
}

// Register 05h as found, written back without the card-detect change interrupt.
void keep_register_05(State& s)
{
    // power_slot runs again after a failure and keeps the register anew. That still finds the
    // original value, because error_exit has written it back by then.
    const std::uint8_t found = read(s, kStatusChange);
    s.put(static_cast<std::uint16_t>(var::kKept05 + s.slot()), found);
    write(s, kStatusChange, static_cast<std::uint8_t>(found & ~kCardDetectInterrupt));
}

// `second` matters only for Refresh340Then6700: the first wait is about 10 ms, the second 7040
// cycles, about 211 ms. The other forms wait the same both times.
void supply_wait(State& s, bool second)
{
    machine::Machine& m = s.machine();
    switch (s.form.power_waits) {
    case PowerWaits::Refresh340: wait_refresh_cycles(m, kStepRefreshCycles); break;
    case PowerWaits::Refresh340Then6700:
        wait_refresh_cycles(m, kStepRefreshCycles);
        if (second) wait_refresh_cycles(m, kSupplyRefreshCycles);
        break;
    case PowerWaits::TwoLoopsOf20:
        m.busy_loop(20);
        m.busy_loop(20);
        break;
    case PowerWaits::OneLoopOf40: m.busy_loop(40); break;
    }
}

// Steps 2 to 5 of the power-on: the supply, the card's presence, register 05h, the power and reset sequence.
// False when the card is not there.
bool power_slot(State& s)
{
    machine::Machine& m = s.machine();
    const std::uint8_t slot = s.slot();
    // Marked before the first register write, so that a power-on that fails halfway is still put
    // back by end_slot.
    s.put(var::kPowered, s.get(var::kPowered) | bit(slot));
    const bool maker = s.form.power_on == PowerOn::MakerSwitchWithWaits || s.form.power_on == PowerOn::MakerSwitchNoWaits;
    if (maker) write_maker_register(m, kMakerPower[slot], kMakerPowerOn[slot]);
    // The check comes before register 05h and the power sequence, so a missing card leaves
    // registers 02h, 03h and 05h as they were. ControllerOnly goes on without looking.
    if (s.form.power_on != PowerOn::ControllerOnly && !card_present(m, s.socket())) return false;
    keep_register_05(s);
    switch (s.form.power_on) {
    case PowerOn::MakerSwitchWithWaits:
    case PowerOn::ControllerOnly:
        // Going from 20h to 60h in register 03h sets bit 6, which releases the card's reset. It
        // comes last, once the supply set through register 02h has had its wait.
        write(s, kGeneralControl, 0x20);
        m.busy_loop(kPowerLoops);
        write(s, kPowerControl, 0x90);
        wait_refresh_cycles(m, kSupplyRefreshCycles);
        write(s, kGeneralControl, 0x60);
        break;
    case PowerOn::MakerSwitchNoWaits:
        write(s, kGeneralControl, 0x20);
        write(s, kPowerControl, 0x90);
        write(s, kGeneralControl, 0x60);
        break;
    case PowerOn::TwoStepSupply:
        write(s, kGeneralControl, 0x00);
        // The supply comes on with 10h; bit 7, which enables the socket's outputs, is added only
        // after the first wait.
        write(s, kPowerControl, 0x10);
        supply_wait(s, false);
        write(s, kPowerControl, 0x90);
        supply_wait(s, true);
        write(s, kGeneralControl, 0x60);
        break;
    }
    return true;
}

void map_wrap_card_io_window(State& s)
{
    machine::Machine& m = s.machine();
    // The I/O windows are off while the addresses change; bit 6 is set again only when range and
    // control are in place.
    write(s, kWindowEnable, static_cast<std::uint8_t>(read(s, kWindowEnable) & kWindowsOfIo));
    if (s.form.io_window == IoWindow::NarrowedAfterMakerRegisters) set_io_window(m, s.socket(), 0x00E4, 0x00E5);
    else set_io_window(m, s.socket(), 0x0000, 0xFFFF);
    write(s, kIoControl, 0x02);
    if (s.form.io_window == IoWindow::WholeRange) write(s, kMiscControl, static_cast<std::uint8_t>(read(s, kMiscControl) | 0x10));
    write(s, kWindowEnable, static_cast<std::uint8_t>(read(s, kWindowEnable) | kIoWindow0));
    for (const auto& [reg, value] : kMakerWindow) write_maker_register(m, reg, value);
    // In this form the window lies over E4h-E5h while the maker's registers are written, and moves
    // to the wrap card's ports 230h-233h only now. The other forms have 0000h-FFFFh open, which
    // covers both.
    if (s.form.io_window == IoWindow::NarrowedAfterMakerRegisters) set_io_window(m, s.socket(), kWrapMode, kWrapDataHigh);
}

// What the slots' tests changed goes back on every way out of the sub-test the frame takes (an error entry, an
// abort, a break): the module's copy outlives the entry that registered it, since the frame's objects do.
void keep_put_back(State& s)
{
    // The callback can run when `s` is gone, so it owns a copy of the form and builds a new State
    // from it. It may be registered more than once in a run: end_slot skips a slot whose kPowered
    // bit is already clear.
    const std::shared_ptr<const ExpansionForm> form = std::make_shared<ExpansionForm>(s.form);
    s.module.keep([module = s.module, form]() mutable {
        State st(module, *form);
        put_slots_back(st);
    });
}

// The registers a failure leaves, as the form has them.
void error_exit(State& s)
{
    // The card is set idle first, while the I/O window still lets port 230h reach it.
    s.machine().out8(kWrapMode, kIdleMode);
    write(s, kGeneralControl, s.form.error_exit == ErrorExit::Generation4 ? 0x20 : 0x00);
    if (s.form.error_exit == ErrorExit::Generation4) write(s, kWindowEnable, 0x00);
    write(s, kPowerControl, 0x00);
    write(s, kStatusChange, s.get(static_cast<std::uint16_t>(var::kKept05 + s.slot())));
}

// The card is not there: the slot ends (CONTINUE) or is powered on again (RETRY); nothing was programmed yet.
[[noreturn]] void fail_power_on(State& s)
{
    // start_slot has set the same two points, but this is also reached from resume_after_failure,
    // where fail_step had put others in their place.
    s.module.set_continue(kSlotDone);
    s.module.set_retry(kPowerOnAgain);
    error_exit(s);
    set_break_inhibit(s, false);
    const framework::module::Report report = pcmcia_status(s, 0, 0);
    show_pcmcia_status_line(s, kNoPcmcia, report);
    s.module.error(kNoPcmcia, report);
}

} // namespace

void choose_slots(State& s)
{
    framework::ModelProgram& p = s.module.program();
    const bool pcb = s.module.run_mode() == '3';
    char answer = '1';
    switch (s.form.slot_choice) {
    case SlotChoice::AskOnFirstPass: {
        const char kept = static_cast<char>(s.get(var::kSlotAnswer));
        if (pcb) answer = '0';
        else if (s.module.pass() == 0 || kept < '0' || kept > '2') answer = ask_slot(s);
        else answer = kept;
        break;
    }
    case SlotChoice::HeaderAnswer:
        answer = p.layout().has(framework::HeaderSlot::PcmciaSlot)
                     ? static_cast<char>(p.header(framework::HeaderSlot::PcmciaSlot).byte(0))
                     : '1';
        if (answer < '0' || answer > '2') answer = '1';
        break;
    case SlotChoice::FirstSlotOnly: answer = '1'; break;
    }
    // The order matters: the PCB run first widens the choice to both slots, and the second-chip
    // case may then narrow it to the first slot again.
    if (pcb && s.form.pcb_tests_both) answer = '0';
    if (pcb && s.form.pcb_variant_one_second_chip_first_slot && s.subtest() == SubTest::WrapAroundSecondChip &&
        p.layout().has(framework::HeaderSlot::Pcb2nd) && p.header(framework::HeaderSlot::Pcb2nd).byte(0) == 1)
        answer = '1';
    s.put(var::kSlotAnswer, static_cast<std::uint8_t>(answer));
    // '0' gives slot 0 with both set, '1' slot 0 alone, '2' slot 1 alone.
    s.put(var::kSlot, answer == '2' ? 1 : 0);
    s.put(var::kBoth, answer == '0' ? 1 : 0);
}

void start_slot(State& s, bool save)
{
    s.put(var::kStep, 0);
    s.put_word(var::kWindowOffset, 0);
    s.module.set_continue(kSlotDone);
    s.module.set_retry(kPowerOnAgain);
    // The save must come before power_slot changes the registers. When a slot is powered on again
    // `save` is false, since a new copy would replace the original values with the test's own.
    if (save) save_slot(s);
    // Registered before the power-on because fail_power_on leaves through the error stub and does
    // not come back here.
    keep_put_back(s);
    if (!power_slot(s)) fail_power_on(s);
    map_wrap_card_io_window(s);
    set_break_inhibit(s, true);
}

void begin_step(State& s, std::uint8_t step, std::size_t own, std::size_t next)
{
    // Both points are set before the step touches the hardware, so a failure anywhere in it finds
    // its own RETRY and CONTINUE; fail_step keeps them from the module's record.
    s.module.set_retry(own);
    s.module.set_continue(next);
    s.put(var::kStep, step);
    s.put(var::kIndex, 0);
    show_pcmcia_status_line(s, 0, pcmcia_status(s, 0, 0));
}

void fail_step(State& s, std::uint8_t status, std::uint8_t write_data, std::uint8_t read_data)
{
    namespace sys = framework::sys;
    error_exit(s);
    machine::RecordView f = s.module.sys();
    // Must be read before the two calls below overwrite the same fields; resume_after_failure
    // jumps to one of these addresses.
    s.put_word(var::kSavedContinue, f.word(sys::kContinueAddress));
    s.put_word(var::kSavedRetry, f.word(sys::kRetryAddress));
    s.module.set_continue(kResumeContinue);
    s.module.set_retry(kResumeRetry);
    set_break_inhibit(s, false);
    const framework::module::Report report = pcmcia_status(s, write_data, read_data);
    show_pcmcia_status_line(s, status, report);
    s.module.error(status, report);
}

void resume_after_failure(State& s, bool retry)
{
    // The word is only an offset; the jump below pairs it with the program's segment. The slot has
    // to be powered and mapped first, because the step entered there expects a working socket.
    const std::uint16_t at = s.word(retry ? var::kSavedRetry : var::kSavedContinue);
    keep_put_back(s);
    if (!power_slot(s)) fail_power_on(s);
    map_wrap_card_io_window(s);
    set_break_inhibit(s, true);
    machine::jump_to({s.module.program().segment(), at});
}

[[noreturn]] void power_on_again(State& s)
{
    // RETRY after a failed power-on starts the slot from its first step, as none had run with the
    // card powered.
    start_slot(s, false);
    address_lines(s);
}

void end_slot(State& s, std::uint8_t slot)
{
    // A slot never powered, or already ended, is left alone, which lets put_slots_back go over
    // both slots whichever were chosen.
    if (!(s.get(var::kPowered) & bit(slot))) return;
    machine::Machine& m = s.machine();
    // Taken from the argument, since the slot being ended need not be the current one in kSlot.
    const Socket socket = s.socket(slot);
    m.out8(kWrapMode, kIdleMode);
    switch (s.form.slot_end) {
    case SlotEnd::RestoreSaved: {
        // Without a copy the variables hold nothing to restore, so only the kPowered bit is
        // cleared.
        if (!(s.get(var::kSaved) & bit(slot))) break;
        write_maker_register(m, kMakerPower[slot], kMakerPowerOn[slot]);
        std::array<std::uint8_t, kSavedRegisters.size()> regs{};
        for (std::size_t i = 0; i < regs.size(); ++i) regs[i] = s.get(static_cast<std::uint16_t>(saved_registers(slot) + i));
        write_back_registers(m, socket, regs);
        // The maker's registers go last because they include the power switches 66h and 67h, which
        // were set to on above for the write-back.
        for (std::size_t i = 0; i < kSavedMakerRegisters.size(); ++i)
            write_maker_register(m, kSavedMakerRegisters[i], s.get(static_cast<std::uint16_t>(var::kSavedMaker + i)));
        break;
    }
    case SlotEnd::PowerDown:
        // Bit 6 clear puts the card back in reset before its windows close; the supply in register
        // 02h goes off last.
        write_pcic_register(m, socket, kGeneralControl, 0x20);
        write_pcic_register(m, socket, kWindowEnable, 0x00);
        write_pcic_register(m, socket, kStatusChange, s.get(static_cast<std::uint16_t>(var::kKept05 + slot)));
        write_pcic_register(m, socket, kGeneralControl, 0x00);
        write_pcic_register(m, socket, kPowerControl, 0x00);
        break;
    case SlotEnd::WindowsOff: write_pcic_register(m, socket, kWindowEnable, 0x00); break;
    case SlotEnd::KeepPowered: break;
    }
    // Cleared for KeepPowered too: the bit means that the slot is due to be ended, not that its
    // supply is on.
    s.put(var::kPowered, s.get(var::kPowered) & ~bit(slot));
}

void put_slots_back(State& s)
{
    for (std::uint8_t slot = 0; slot < 2; ++slot) end_slot(s, slot);
    set_break_inhibit(s, false);
}

void end_test(State& s)
{
    // Done before the normal end, which does not return. A put-back callback that runs later then
    // finds no slot due.
    put_slots_back(s);
    s.module.normal_end();
}

} // namespace groups::expansion
