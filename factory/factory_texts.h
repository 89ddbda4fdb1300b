// The texts of the running test and the factory modes in the image, laid behind a label with a table of where
// each one lies, and the few bytes the modes keep between their entries (the stack is reset at every entry, so
// nothing survives on it).
#pragma once

#include <cstdint>

#include "machine/core/memory.h"

namespace framework {
class ModelProgram;
class ImageBuilder;
}

namespace factory {

struct FactoryForm;

enum class FactoryText : std::uint8_t {
    LineMenu,        // the line test menu: title, one row per shown key, the key prompt
    LongRunHours,    // not a list: the two hour digits of the F9 row (0: no such row)
    MotorTest,
    NoRunStored,
    PcbQuestion,
    GlyphU, GlyphS, GlyphJ, GlyphP, // glyph records: row, column, eight bitmap bytes
    GlyphO, GlyphK, GlyphN, GlyphG,
    ResultLine,      // the part-number line of the result page
    ExportBoards,    // a count byte, then per board 11 characters of part number and a model-name index byte
    ExportNames,     // a count byte, then 7 characters per model name
    DomesticBoards,
    DomesticNames,
    PrinterQuestion,
    SerialQuestion,
    FddQuestion,
    MountNotice,
    EmptyList,
    NothingToRun,    // a list none of whose items the program has a module for
    EditMenu,
    EditLine,        // one record, its row set per line
    EditPrompt,
    EditKey,
    EditCountQuestion,
    GroupNames,      // 16 names of 8 characters, by the item's high nibble
    Variables,       // not a text: the modes' bytes (below)
    Configuration,   // not a text: the System Configuration Test's table of its texts
    Count
};

// The modes' bytes, from `FactoryText::Variables`.
namespace fvars {
inline constexpr std::uint16_t kSavedHardDisks = 0; // 40:75h as the PCB run found it
inline constexpr std::uint16_t kHardDisksSaved = 1; // 1 while the PCB run holds 40:75h at 1
inline constexpr std::uint16_t kVerdictDue = 2;     // 1: the run ended by a resume at its hour; no restart
inline constexpr std::uint16_t kSize = 16;
} // namespace fvars

// Where the part-number line's fields lie.
inline constexpr std::uint16_t kPartNumberAt = 2;
inline constexpr std::uint16_t kPartNumberLength = 11;
inline constexpr std::uint16_t kModelNameAt = 23;
inline constexpr std::uint16_t kModelNameLength = 7;
// Where the list line's fields lie: "00 test =          , sub number = 00 (xx)".
inline constexpr std::uint16_t kEditNumberAt = 0;
inline constexpr std::uint16_t kEditGroupAt = 10;
inline constexpr std::uint16_t kEditGroupLength = 8;
inline constexpr std::uint16_t kEditSubTestAt = 35;
inline constexpr std::uint16_t kEditCodeAt = 38;

// The image offset of a text (of a list's first record).
std::uint16_t factory_text(framework::ModelProgram& p, FactoryText t);
// The modes' bytes.
machine::RecordView factory_vars(framework::ModelProgram& p);

void place_factory_texts(framework::ImageBuilder& b, const FactoryForm& form);

} // namespace factory
