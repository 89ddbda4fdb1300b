// The MEMORY TEST's module variables: the copy of the RAM `UnitRecord` first, then everything a sub-test needs
// again after a report or a processor reset (the entries and the reset resume it with an empty stack), the
// record the module fills before it draws a text, its descriptor table, and the two save buffers of the block
// test. Offsets from the start of the variables.
#pragma once

#include <cstdint>

#include "framework/module/module_variables.h"
#include "groups/memory/memory_form.h"

namespace groups::memory {

namespace var {
// The `UnitRecord` copy.
inline constexpr std::uint16_t kStartSegment = 0; // word: first segment of the constant-data and refresh tests
inline constexpr std::uint16_t kEndLimit = 2;     // word: end segment of the real-mode tests, 0 = INT 12H's
inline constexpr std::uint16_t kParityCheck = 4;  // 'y': the parity and channel-check latches are checked
inline constexpr std::uint16_t kRecordBytes = 5;

// The real-mode sub-tests.
inline constexpr std::uint16_t kEndSegment = 6;    // word: first segment not tested, a multiple of 1000h
inline constexpr std::uint16_t kEndRemainder = 8;  // word: bytes of base memory above it
inline constexpr std::uint16_t kOffset = 10;       // word: of the current block or byte in its segment
inline constexpr std::uint16_t kPattern = 12;      // word
inline constexpr std::uint16_t kAddressPhase = 14; // 0 write, 1 verify
inline constexpr std::uint16_t kSavedPort61 = 15;
inline constexpr std::uint16_t kErrorSegment = 16; // word: the segment of the last report; resumes reload it
inline constexpr std::uint16_t kSegment = 18;      // word: the segment in test
inline constexpr std::uint16_t kPatternIndex = 20; // the pattern of the block in test (all patterns per block)

// The protected-mode sub-tests.
inline constexpr std::uint16_t kPmBlock = 22;         // word: 64 KB block in test (address bits 16-31)
inline constexpr std::uint16_t kPmEndBlock = 24;      // word: first block not tested
inline constexpr std::uint16_t kPmStartBlock = 26;    // word
inline constexpr std::uint16_t kPmPhase = 28;         // 0 byte fill, 1 descending words, 2 first byte only
inline constexpr std::uint16_t kPmErrorKind = 29;     // 0 none, 1 compare, 2 exception, FFh parity or channel
inline constexpr std::uint16_t kPmPattern = 30;       // word
inline constexpr std::uint16_t kPmErrorSegment = 32;  // word: the block's bits 24-31 low, 16-23 high
inline constexpr std::uint16_t kPmErrorOffset = 34;   // word
inline constexpr std::uint16_t kPmErrorExpected = 36; // word
inline constexpr std::uint16_t kPmErrorRead = 38;     // word
inline constexpr std::uint16_t kSavedPicMasks = 40;   // ports 21h and A1h
inline constexpr std::uint16_t kModuleSizeAnswer = 42; // '1'.. of the size question, kept for later passes
inline constexpr std::uint16_t kBaseSizeAnswer = 43;
inline constexpr std::uint16_t kPmWindowState = 44;   // what the block in test holds, a `WindowState`

// The cache sub-test.
inline constexpr std::uint16_t kSavedCacheRegister = 45;
inline constexpr std::uint16_t kCacheOnCount = 46;  // word
inline constexpr std::uint16_t kCacheOffCount = 48; // word
inline constexpr std::uint16_t kSavedCr0 = 50;      // dword: CR0 at the start, for its cache bits
inline constexpr std::uint16_t kCacheMoved = 54;    // 1 while the probe area is in the save buffer

inline constexpr std::uint16_t kDigits = 56; // 5 characters: a decimal conversion
inline constexpr std::uint16_t kText = 64;   // one `ScreenRecord`, then an empty one that ends the list
inline constexpr std::uint16_t kTextMax = 80;
inline constexpr std::uint16_t kGdt = 152;   // 11 descriptors in the layout INT 15H AH=89h expects
inline constexpr std::uint16_t kGdtBytes = 11 * 8;
// The block test's two save buffers with a boundary between them: the lower one ends just below it, the upper
// one begins 256 bytes above it.
inline constexpr std::uint16_t kSaveLower = 256;
inline constexpr std::uint16_t kBoundary = 512;
inline constexpr std::uint16_t kSaveUpper = 768;
inline constexpr std::uint16_t kSize = 1024;

// The cache sub-test again, in the room between the descriptor table and the save buffers.
inline constexpr std::uint16_t kCacheSwitched = 240;    // 1 while the cache is switched and its put-back is due
inline constexpr std::uint16_t kL2BridgeLocation = 242; // word: the host bridge, as the PCI relay names it
inline constexpr std::uint16_t kSavedL2Control = 244;   // dword: the bridge's cache control at the start
} // namespace var

// The module's code bytes beyond its entries, just below its variables: the cache probe that is copied to
// 7000:0000, then the entry the gates of the unused interrupts lead to.
namespace code {
inline constexpr std::uint16_t kProbe = 0;
inline constexpr std::uint16_t kProbeBytes = 63;
inline constexpr std::uint16_t kPlainReturn = 64;
inline constexpr std::uint16_t kSize = 68;
} // namespace code

// What the block in test of a protected-mode window holds, for an exception to know what to put back.
enum WindowState : std::uint8_t {
    kWindowUntouched = 0, // nothing written yet (or put back already)
    kWindowSaved = 1,     // its contents are in the save area and it may hold test data
};

inline constexpr std::uint8_t kErrorNone = 0, kErrorCompare = 1, kErrorException = 2, kErrorLatch = 0xFF;

// Status codes of the group.
inline constexpr std::uint8_t kParityError = 0x01;
inline constexpr std::uint8_t kNoProtectedMode = 0x02;
inline constexpr std::uint8_t kCacheError = 0xDD;
inline constexpr std::uint8_t kDataCompareError = 0xFF;

// The resume points of the module, by index into its definition's points.
enum Point : std::size_t {
    kBlockNext,    // constant data, refresh: CONTINUE, the next block
    kBlockRetry,   // RETRY, the same block and pattern
    kSegmentNext,  // address pattern: CONTINUE, the next segment
    kSegmentRetry, // RETRY, from the failing byte
    kPmResume,     // where the BIOS goes on after a protected-mode window's processor reset
    kGroupEnd,     // the group's normal end: latches reset, NMI unmasked
    kException0,   // the handlers of processor exceptions 00h-1Fh
    kPointCount = kException0 + 32,
};

using framework::module::Module;

// The module variables, read as the sub-tests use them.
struct State : framework::module::ModuleVariables {
    State(Module& m, const MemoryForm& f) : ModuleVariables(m), form(f) {}

    // Where a resume point's code lies in the image (the BIOS resume address, a gate's handler).
    std::uint16_t point_offset(std::size_t point)
    {
        for (const framework::ModulePlace& place : module.program().layout().modules)
            if (place.group == module.definition().group) return place.points.at(point);
        return 0;
    }
    // Where a code byte beyond the entries lies in the image.
    std::uint16_t code_offset(std::uint16_t at)
    {
        return static_cast<std::uint16_t>(image_offset(0) - code::kSize + at);
    }

    // What the current sub-test number runs.
    SubTest subtest()
    {
        const unsigned n = module.sub_test() & 0x0Fu;
        return n >= 1 && n <= form.subtests.size() ? form.subtests[n - 1] : SubTest::None;
    }
    bool pcb_test() { return module.run_mode() == '3'; }

    const MemoryForm& form;
};

} // namespace groups::memory
