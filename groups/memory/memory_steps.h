// The memory group's hardware steps, over the machine alone: a block of memory tested with its contents kept,
// the parity and channel-check latches, and a 64 KB window of extended memory through the protected-mode switch
// (the switch, the window's test, the way back by a processor reset). They stand below the test module frame
// and report nothing, so the programs without that frame (the file-log programs, the older framework) run the
// same steps; the module turns their outcome into its reports.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>

#include "machine/core/code_address.h"

namespace machine {
class Machine;
}

namespace groups::memory {

// Where a compare found memory not as written: the linear address of the first differing word (or byte) and
// the value expected and found there.
struct Mismatch {
    std::uint32_t address = 0;
    std::uint16_t expected = 0;
    std::uint16_t read = 0;
};

// `length` bytes at linear `block` filled with the repeated `pattern` (an even number of bytes), held for `hold`
// loop iterations, compared, and put back from `save` (which must not overlap the block), all with interrupts
// off. The first differing word, if any.
std::optional<Mismatch> test_block_kept(machine::Machine& m, std::uint32_t block, std::uint32_t save,
                                        std::uint16_t length, std::span<const std::uint8_t> pattern,
                                        std::uint64_t hold = 0);

// Port 61h: the parity (bit 7) or channel-check (bit 6) latch set; the latches reset (bits 2 and 3 pulsed).
bool parity_latched(machine::Machine& m);
void reset_parity_latches(machine::Machine& m);

// The processor reset's way back to real mode: shutdown code 05h in CMOS (NMI kept off) and `resume` at 40:67h,
// for the one reset that follows; and both cleared again after it.
void set_shutdown_resume(machine::Machine& m, machine::CodeAddress resume);
void clear_shutdown_resume(machine::Machine& m);
// INT 15H AH=89h with the descriptor table at `table` (ES:SI) and the interrupt controllers' bases for IRQ 0 and
// IRQ 8; the BIOS status (0: the processor is in protected mode).
std::uint8_t switch_to_protected_mode(machine::Machine& m, machine::CodeAddress table, std::uint8_t irq0_base = 0x08,
                                      std::uint8_t irq8_base = 0x70);

// How a window is written and verified: every byte the pattern's low byte; the words pattern, pattern - 1, ...;
// only the first byte.
enum class WindowFill { Bytes, DescendingWords, FirstByte };
// What a window's test found.
struct WindowOutcome {
    std::optional<Mismatch> mismatch;
    bool latched = false; // a parity or channel-check latch after a clean compare
};
// The 64 KB at linear `window` saved to `save`, written and verified as `fill` says, the latches looked at, and
// put back. `saved` is told when the window holds test data (true) and when it is whole again (false), so that a
// processor exception in between knows what to put back.
WindowOutcome test_window_kept(machine::Machine& m, std::uint32_t window, std::uint32_t save, WindowFill fill,
                               std::uint16_t pattern, const std::function<void(bool)>& saved = {});

// The processor reset through the keyboard controller (command FEh), after waiting for the A20 gate to show
// open when `wait_for_a20`. Never returns: a controller that never resets the processor is a machine fault.
[[noreturn]] void reset_through_controller(machine::Machine& m, bool wait_for_a20);

} // namespace groups::memory
