// The forms in which the programs' MEMORY TEST modules differ, named by what they do. A model's data picks one
// `MemoryForm`; the module reads it and never asks which program it runs in. The default is the reference form
// of generation 4.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tests::memory {

// What a sub-test number of the group runs.
enum class SubTest {
    None,             // an empty item: ends normally
    ConstantData,     // constant word patterns over base memory, block by block, contents kept
    AddressPattern,   // address-derived bytes above the work buffers, contents lost
    Refresh,          // constant patterns with a hold time before the compare
    ProtectedMode,    // extended memory, one 64 KB window per protected-mode switch and processor reset
    MemoryModule,     // the same over the range of a memory module whose size the operator gives
    Cache,            // the processor cache, by the speed of a memory probe with the cache on and off
    UpperMemoryWrite, // zero words written over E0000h-FFFFFh, nothing read back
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

// How the cache sub-test switches the board's cache around the processor's.
enum class CacheSwitch {
    // Chipset register 20h (index 1882h, data 1883h, routed by system register A0h := 18h) read at the start
    // and written back at the end; the on and off runs change only CR0.
    ChipsetRegister,
    // System register B5h (index port EEh, data port EFh): C0h for the cached run, 00h for the other, the
    // value found written back at the end.
    SystemRegisterB5,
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
};

} // namespace tests::memory
