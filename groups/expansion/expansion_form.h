// The forms in which the programs' EXPANSION TEST modules differ in their PC Card sub-tests, named by what they
// do. A model's data picks one of the named forms at the end; the module reads it and never asks which program
// it runs in. The default is the generation-4 reference form.
#pragma once

#include <cstdint>
#include <vector>

namespace groups::expansion {

// What a sub-test number of the group runs.
enum class SubTest {
    None,                   // ends normally
    WrapAround,             // the wrap card in the chosen sockets
    WrapAroundSecondChip,   // the same on the second controller (3E2h/3E3h), in the forms of one chip a sub-test
    CardFile,               // the hard disk card's file D:\PCMCIAHD.DAT written and read back
};

// Where a slot's registers are: its controller's index/data pair and the offset of its socket's registers.
enum class SocketMap {
    ChipPerSlot,    // slot 0 on 3E0h/3E1h, slot 1 on 3E2h/3E3h, each the chip's socket A
    OneChip,        // both on 3E0h/3E1h, slot 1 at the register index + 40h
    ChipPerSubTest, // the sub-test's controller (01: 3E0h/3E1h, 02: 3E2h/3E3h), slot 1 at the index + 40h
};

// Which slots a run tests.
enum class SlotChoice {
    AskOnFirstPass, // "Test slot number select (1:slot1,2:slot2,0:slot1&2) ? " on the first pass of a run
    HeaderAnswer,   // the slot byte the option question of SUB-TEST SEL left in the header ("PCMCIA SLOT(S)=")
    FirstSlotOnly,  // the single socket
};

// How a slot gets its power and what is checked before anything is programmed.
enum class PowerOn {
    // The maker's power register (66h := D0h for slot 0, 67h := D4h for slot 1, through ports E4h/E5h), the
    // interface status must read 83h (else CDh), register 05h kept and written with bit 3 cleared, 03h := 20h,
    // 40 loop counts, 02h := 90h, 6700 refresh cycles, 03h := 60h.
    MakerSwitchWithWaits,
    // Register 05h kept and cleared of bit 3, then the same sequence without the power register or the check.
    ControllerOnly,
    // 66h := D0h, the check, register 05h, then 03h := 20h, 02h := 90h and 03h := 60h without waits.
    MakerSwitchNoWaits,
    // The check, register 05h, 03h := 00h, 02h := 10h, a wait, 02h := 90h, a wait, 03h := 60h (the waits as
    // `power_waits` says).
    TwoStepSupply,
};

// The waits of the two-step supply.
enum class PowerWaits {
    Refresh340,          // 340 refresh cycles each
    Refresh340Then6700,  // the same, and 6700 refresh cycles more after the second
    TwoLoopsOf20,        // two busy loops of 20 counts in place of each
    OneLoopOf40,         // one busy loop of 40 counts in place of each
};

// How I/O window 0 is put over the wrap card.
enum class IoWindow {
    // Window 0 := 00E4h-00E5h, 07h := 02h, enabled, the maker's registers 20h := 8Ch and 21h := FFh, then
    // window 0 := 0230h-0233h.
    NarrowedAfterMakerRegisters,
    // Window 0 := 0000h-FFFFh, 07h := 02h, register 3Fh bit 4 set, enabled, then 20h := 8Ch and 21h := FFh.
    WholeRange,
};

// What a slot's test keeps of the registers it changes, and what it does when the slot is done.
enum class SlotEnd {
    // Controller registers 00h, 02h-15h and 3Fh of each slot saved at its power-on, the maker's 66h, 67h, 20h,
    // 21h once; written back when the slot's test ends (the slot's power register first set to its power-on
    // value) and on every other way out.
    RestoreSaved,
    // 230h := FFh; 03h := 20h; 06h := 00h; 05h := the kept value; 03h := 00h and 02h := 00h.
    PowerDown,
    // 230h := FFh; 06h := 00h: the socket leaves the bus, its power stays (nothing is saved or put back).
    WindowsOff,
    // 230h := FFh alone: the socket stays powered with its windows (the single socket left for what follows).
    KeepPowered,
};

// The registers a failure leaves, before the two resume points take over.
enum class ErrorExit {
    Generation4, // 230h := FFh; 03h := 20h; 06h := 00h; 02h := 00h; 05h := the kept value
    Generation3, // 230h := FFh; 03h := 00h; 02h := 00h; 05h := the kept value (06h not written)
};

// The speaker step's wait.
enum class SpeakerWait {
    EnterOrTicks,       // Enter; in the running test 5 ticks instead
    EnterOrBreakOrNone, // Enter, a Ctrl+Break ending the test normally; in the running test no wait at all
};

// What the status line's address holds.
enum class StatusAddress {
    Step,             // address high 0, the word the step number
    SegmentAndOffset, // the window's segment high byte (D0h) and the offset of the step's last card access
};

// The words of the data-line step.
enum class DataWords {
    WalkingOnesThenPatterns, // 0001h ... 8000h, then AAAAh, 5555h, AA55h, 55AAh, A5A5h, 5A5Ah, 00FFh, FF00h,
                             // F0F0h, 0F0Fh, FFFFh
    ZeroFirst,               // 0000h first, then the same 27
};

struct ExpansionForm {
    // By sub-test number from 01.
    std::vector<SubTest> subtests{SubTest::WrapAround};
    SocketMap sockets = SocketMap::ChipPerSlot;
    SlotChoice slot_choice = SlotChoice::AskOnFirstPass;
    // The PCB test (TYPE '3') tests both slots whatever the answer.
    bool pcb_tests_both = true;
    // With the machine-variant digit 1 of the command line, the PCB test of the second chip tests its first
    // socket only.
    bool pcb_variant_one_second_chip_first_slot = false;
    PowerOn power_on = PowerOn::MakerSwitchWithWaits;
    PowerWaits power_waits = PowerWaits::Refresh340;
    IoWindow io_window = IoWindow::NarrowedAfterMakerRegisters;
    SlotEnd slot_end = SlotEnd::RestoreSaved;
    ErrorExit error_exit = ErrorExit::Generation4;
    SpeakerWait speaker_wait = SpeakerWait::EnterOrTicks;
    StatusAddress status_address = StatusAddress::Step;
    DataWords data_words = DataWords::WalkingOnesThenPatterns;
};

// The named forms, with the programs that carry each.
// HURVEL and the other generation-4 programs of its form: the reference form.
ExpansionForm generation4_form();
// LONBREL: the reference form with the hard disk card's file test as sub-test 03 (no menu line).
ExpansionForm file_test_form();
// MORVISK, OLVRASK: two controllers as sub-tests 01 (3E0h) and 02 (3E2h), two sockets each, the controller
// alone powering them, nothing saved or put back; sub-test 03 the file test.
ExpansionForm two_controller_form();
// MENDRAK: the single socket of the first controller, powered by the maker's register without waits.
ExpansionForm single_socket_form();
// SELVARK's sub-test 03: the single socket left powered at its normal end.
ExpansionForm single_socket_kept_powered_form();
// VORSK, ULBRIN, NOLVASK: the generation-3 form: one controller, the slot from the option question, only
// register 05h kept, the two-step supply with waits of 340 refresh cycles, the whole I/O range, the generation-3
// error exit and status address.
ExpansionForm generation3_form();
// TUVRASK: 6700 refresh cycles more after the second wait.
ExpansionForm generation3_long_wait_form();
// BRESMOL: busy loops of 20 counts for the waits, both slots in the PCB test whatever the answer.
ExpansionForm generation3_loop_wait_form();
// COTVAR: one busy loop of 40 counts for each wait.
ExpansionForm generation3_short_loop_form();

} // namespace groups::expansion
