// The DISPLAY TEST's module variables (the group has no `UnitRecord` bytes): the video memory test's position,
// which the error entry's continue and retry points resume from with an empty stack, the screens' settings, the
// latch and lamp checks' state and what the module changed and must put back, and the record the module fills
// before it draws a text. Offsets from the start of the variables.
#pragma once

#include <cstdint>

#include "framework/module/module.h"
#include "framework/program/model_program.h"
#include "groups/display/display_form.h"

namespace groups::display {

namespace var {
inline constexpr std::uint16_t kStep = 0;               // `vram_step`: 0 fixed patterns, 1 incrementing values
inline constexpr std::uint16_t kPlane = 1;              // `vram_plane`: the plane, or the bank value / 16
inline constexpr std::uint16_t kPlaneMask = 2;          // `vram_plane_mask`: the sequencer map mask of the plane
inline constexpr std::uint16_t kBank = 3;               // `vram_bank`: the bank value written to the bank register
inline constexpr std::uint16_t kBankLimit = 4;          // `vram_bank_limit`: the bank value that ends the part
inline constexpr std::uint16_t kSizeBit = 5;            // `vram_size_bit`: bit 0 of extended register 04h
inline constexpr std::uint16_t kSavedDisplayState = 6;  // `saved_display_state`: DL of AX=5F50h
inline constexpr std::uint16_t kVramPart = 7;           // 0 planar, 1 text, 2 banked
inline constexpr std::uint16_t kPattern = 8;            // word: the fixed pattern in test
// `vram_error_position`: where the last difference was found.
inline constexpr std::uint16_t kErrorSegment = 10;      // word
inline constexpr std::uint16_t kErrorOffset = 12;       // word: of the failing byte or word
inline constexpr std::uint16_t kErrorRemaining = 14;    // word: bytes or words after it still to compare
inline constexpr std::uint16_t kErrorExpected = 16;     // word
inline constexpr std::uint16_t kGraphicsModeChar = 18;  // `graphics_mode_char`
inline constexpr std::uint16_t kSavedSequencer05 = 19;  // `saved_sequencer_05`
inline constexpr std::uint16_t kDotFirstRow = 20;       // word: `dot_first_row`
inline constexpr std::uint16_t kDotEndRow = 22;         // word: `dot_end_row`
inline constexpr std::uint16_t kLatchCount = 24;        // word: `latch_count`, FFFFh endless
inline constexpr std::uint16_t kLatchErrorCount = 26;   // word: `latch_error_count`
inline constexpr std::uint16_t kKbcStateByte = 28;      // `kbc_state_byte`
inline constexpr std::uint16_t kDacValue = 29;          // `dac_value`
inline constexpr std::uint16_t kPressRow = 30;          // the row of "PRESS [Enter] KEY "
inline constexpr std::uint16_t kSavedSpeedRegister = 31;
// What the module changed and puts back on every way out, a bit each.
inline constexpr std::uint16_t kChanged = 32;
inline constexpr std::uint16_t kSequenceIndex = 33;     // 0, or 1 + the place in `sequence` of the sub-test running
inline constexpr std::uint16_t kDigits = 34;            // 5 characters: a decimal conversion
inline constexpr std::uint16_t kDisplayType = 39;       // the maker's display type (INT 10H AH=72h), low nibble
inline constexpr std::uint16_t kText = 40;              // one `ScreenRecord`, then an empty one that ends the list
inline constexpr std::uint16_t kTextMax = 80;
inline constexpr std::uint16_t kSwitchSetting = 126;    // the adapter's switch setting (INT 10H AH=12h BL=10h)
inline constexpr std::uint16_t kSvgaPhase = 127;        // the SVGA modes' phase byte
inline constexpr std::uint16_t kSavedIndicators = 128;  // system register 8Ch as the panel check found it
inline constexpr std::uint16_t kKeyIndex = 129;         // the key check's next key
inline constexpr std::uint16_t kPalette = 130;          // 16 bytes: the palette registers AH=72h AL=75h read
inline constexpr std::uint16_t kSize = 146;
} // namespace var

// The bits of var::kChanged.
inline constexpr std::uint8_t kChangedDisplaySetting = 0x01;
inline constexpr std::uint8_t kChangedLamps = 0x02;
inline constexpr std::uint8_t kChangedSpeedRegister = 0x04;
inline constexpr std::uint8_t kChangedCrtRegisters = 0x08;
inline constexpr std::uint8_t kChangedIndicators = 0x10;

inline constexpr std::uint8_t kDataCompareError = 0xFF;

// The parts of sub-test 01.
enum VramPart : std::uint8_t { kPartPlanar = 0, kPartText = 1, kPartBanked = 2 };

// The resume points of the module, by index into its definition's points.
enum Point : std::size_t {
    kPlanarNext,  // CONTINUE of the planar part: the next pattern (step 0) or plane (step 1)
    kPlanarRetry, // RETRY: the failing byte compared again, and on
    kTextNext,
    kTextRetry,
    kBankNext,
    kBankRetry,
    kSubtestEnd, // the end of the sub-test: the next of a sequence, or the normal end
    kPointCount,
};

using framework::module::Module;

// The module variables, read as the sub-tests use them.
struct State {
    State(Module& m, const DisplayForm& f) : v(m.variables()), module(m), form(f) {}

    std::uint8_t get(std::uint16_t at) { return v.byte(at); }
    void put(std::uint16_t at, unsigned value) { v.set_byte(at, static_cast<std::uint8_t>(value)); }
    std::uint16_t word(std::uint16_t at) { return v.word(at); }
    void put_word(std::uint16_t at, unsigned value) { v.set_word(at, static_cast<std::uint16_t>(value)); }

    // Where a variable lies in the image, as the services are handed addresses.
    std::uint16_t image_offset(std::uint16_t at)
    {
        return static_cast<std::uint16_t>(v.base() - (std::uint32_t{module.program().segment()} << 4) + at);
    }

    machine::Machine& machine() { return module.machine(); }
    framework::ModelProgram& program() { return module.program(); }

    machine::RecordView v;
    Module& module;
    const DisplayForm& form;
};

} // namespace groups::display
