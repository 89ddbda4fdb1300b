// The forms in which the programs' MEMORY TEST modules differ, named by what they do. A model's data picks one of
// the named forms at the end (or builds its own); the module reads it and never asks which program it runs in.
// The default is the reference form of generation 4.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace groups::memory {

// What a sub-test number of the group runs.
enum class SubTest {
    None,             // an empty item: ends normally
    ConstantData,     // constant word patterns over base memory, block by block, contents kept
    AddressPattern,   // address-derived bytes above the work buffers, contents lost
    Refresh,          // constant patterns with a hold time before the compare
    ProtectedMode,    // extended memory, one 64 KB window per protected-mode switch and processor reset
    MemoryModule,     // the same over the range of a memory module whose size the operator gives
    Cache,            // the processor cache, by the speed of a memory probe with the cache on and off
    UpperMemoryWrite, // 7FFFh zero words from E000:0000 and from F000:0000 (each segment's last word is left),
                      // nothing read back
};

// The pattern passes of the constant-data and refresh sub-tests.
enum class PatternPasses {
    ConstantFirst, // constant data FFFFh, AAAAh, 5555h, 0000h; refresh AAAAh, 5555h
    RefreshFirst,  // constant data AAAAh, 5555h, 0000h; refresh FFFFh, AAAAh, 5555h
};

// How the real-mode sub-tests walk the range.
enum class BlockOrder {
    // One pass over the range per pattern; the address pattern is written to all of it, then verified.
    PassPerPattern,
    // Every pattern on a block before the next block (constant data FFFFh, AAAAh, 5555h, 0101h; refresh AAAAh,
    // 5555h); the address pattern keeps the contents too, with words of the segment XOR the word's offset; the
    // partial bank at the top of base memory is tested; the record's end limit counts only from 1000h.
    AllPatternsPerBlock,
};

// When the port 61h bits 4 and 5 pulse of the real-mode sub-tests runs.
enum class LatchPulse {
    InterruptsOff,
    InterruptsOn,
};

// What the protected-mode sub-tests do before the reset command.
enum class ResetWait {
    None,
    // Wait for the controller's input buffer, then read its output port until the A20 gate shows open.
    A20Gate,
};

// How the cache sub-test switches the cache for its two runs, and what it leaves at the end (put back twice).
enum class CacheSwitch {
    // Chipset register 20h (index 1882h, data 1883h, routed by system register A0h := 18h) read at the start
    // and written back at the end; the on and off runs change only CR0, the cache flushed before the off run.
    ChipsetRegister,
    // System register B5h (index port EEh, data port EFh): C0h for the cached run, 00h for the other (the cache
    // written back and invalidated first), the value found written back at the end; CR0 as in the chipset form.
    SystemRegisterB5,
    // The same, after a look at the board status (system register E0h through E4h/E5h): bit 4 set, the cache
    // is not connected, and the sub-test reports that (status CCh) before it switches anything.
    SystemRegisterB5AfterConnectCheck,
    // System register B5h read again at every switch into the saved value: 80h for the cached run, 7Fh for the
    // other; at the end the value read last goes back and CR0's cache bits are cleared: the cache is left on.
    SystemRegisterB5ReadAtEachSwitch,
    // The first run with the cache as the machine has it and no CR0 change; the board's cache port switched
    // off for the second (808Ch read, 80A4h := 04h, then a wait for a refresh toggle of port 61h) and on again
    // at the end and before a failure of the second run is reported (80A4h := 00h).
    CachePort80A4,
    // The L2 cache of the PCI host bridge (`l2_bridge`), found through the maker's PCI relay: its cache
    // control dword 80h read, timing byte 8Ch := 03h, 80h := 03FC0020h, a flush, then 80h := the value read
    // with bit 4 set for the cached run; bit 4 of the register cleared for the other, and at the end put as it
    // was read. CR0 is not touched. A bridge not found ends the sub-test at the error entry with the relay's
    // status.
    HostBridgeL2,
};

// The count lines of the cache sub-test.
enum class CacheCountTexts {
    Cache,       // "Cache on  = ", "Cache off = "
    Cashe,       // "Cashe on  = ", "Cashe off = "
    L2OverCache, // the first two characters of both lines written over with "L2"
};

// The PCI identifiers a form finds a function by.
struct PciIds {
    std::uint16_t vendor = 0;
    std::uint16_t device = 0;
};

// When the memory-module sub-test takes its second start and end table.
enum class SecondRange {
    Never,
    MarketOrModelVariant,     // the BIOS market nibble is 8, or the model variant (register DAh) is 2 or 3
    ModelVariantTwoOrMore,    // the model variant is 2 or more
    BoardCodeFourOrMore,      // the memory board code (system register E1h bits 0-2) is 4 or more
    BoardCodeOutsideLineTest, // as the board code, which counts as 0 in the line test
    ModelIndexNonZero,        // the machine check found the header's second model (ROM record +5 not 0)
    BaseSizeAnswer,           // the operator answers `base_question` with '2' (a market nibble 8 counts as '2')
};

// The range of the memory-module sub-test: the first block and the end block for each answer to the size
// question ('1' for the first entry), in 64 KB blocks; and the second start with its own table.
struct ModuleRange {
    std::string question = "Extended memory size (1:4MB,2:8MB,3:16MB,4:24MB) ? ";
    std::uint16_t start = 0x0040;
    std::vector<std::uint16_t> ends{0x0080, 0x00C0, 0x0140, 0x01C0};
    SecondRange second_when = SecondRange::MarketOrModelVariant;
    std::uint16_t second_start = 0x0080;
    std::vector<std::uint16_t> second_ends{0x00C0, 0x0100, 0x0180, 0x0200};
    std::string base_question = "Based memory size (1:4MB,2:8MB) ? ";
};

struct MemoryForm {
    // By sub-test number from 01.
    std::vector<SubTest> subtests{SubTest::ConstantData,  SubTest::AddressPattern, SubTest::Refresh,
                                  SubTest::ProtectedMode, SubTest::MemoryModule,   SubTest::Cache};
    PatternPasses pattern_passes = PatternPasses::ConstantFirst;
    BlockOrder block_order = BlockOrder::PassPerPattern;
    LatchPulse latch_pulse = LatchPulse::InterruptsOff;
    ResetWait reset_wait = ResetWait::None;
    // The protected-mode sub-tests report each window and count the delays in the PCB test too.
    bool pm_progress_in_pcb_test = false;
    ModuleRange module_range{};
    CacheSwitch cache_switch = CacheSwitch::ChipsetRegister;
    CacheCountTexts cache_texts = CacheCountTexts::Cache;
    PciIds l2_bridge{}; // the host bridge of `CacheSwitch::HostBridgeL2`
    // The reference form puts the cache back twice at the end; the older forms once.
    bool cache_put_back_twice = true;
};

// The named forms, with the programs that carry each. A program sets its memory-module range (`module_range`)
// on top, and its sub-test list where its menu differs.
// HURVEL and the other generation-4 programs: the reference form.
MemoryForm generation4_form();
// EMVORL, FOLBRIN: the cache sub-test on the L2 cache of the host bridge `bridge` (its identifiers are model
// data), its count lines marked "L2".
MemoryForm l2_cache_form(PciIds bridge);
// The generation-3 programs: the A20 wait before each processor reset, the cache switched by system register
// B5h and put back once.
MemoryForm generation3_form();
// TUVRASK: the generation-3 form with sub-test 07 writing zeros over E0000h-FFFFFh.
MemoryForm upper_memory_write_form();
// TAVRIN, FOSTRIN, UMBRANO, PRADLIN, OSKAVEN: the passes of sub-tests 01 and 03 swapped, the latch pulse with
// interrupts on, and generation 2's cache switch (register B5h read at every switch).
MemoryForm swapped_passes_form();
// CESTRAL, NOSTRAV, BRANNIC, Morvadi: every pattern on a block before the next, the address pattern kept block
// by block, the partial top bank tested.
MemoryForm block_by_block_form();
// NOSTRAV's cache sub-test: the block-by-block form with the cache switched by the board's cache port, its
// count lines spelt "Cashe".
MemoryForm cache_port_form();
// SELVARK's turbo cache sub-test: register B5h after the board's connect check.
MemoryForm connect_check_form();

} // namespace groups::memory
