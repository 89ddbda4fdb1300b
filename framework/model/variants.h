// The named forms in which the framework differs from program to program. A model's data chooses them; shared
// code reads them and never asks which model it runs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace framework {

enum class Generation { Three, Four };

// Where the program finds its own file name in the environment.
enum class OwnDirectory {
    Reported, // the key is searched over 2048 bytes; a failure shows its message and ends the program
    Quiet,    // over 256 bytes; a failure leaves the path buffer empty and the start goes on
};
// The texts of a reported failure: "no monitor segment." / "no NAME.EXE file.", or with capitals and three
// blanks before "file.".
enum class OwnDirectoryTexts { Lower, Capital };
// What the own-path search looks for after the path start.
enum class OwnNameKey {
    ProgramFile, // the program's own file name
    NameTable,   // each name of the own-name table in turn; an index of 2 or more selects a PCB board list
};

// How the machine ID is accepted.
enum class MachineCheck {
    ExportOrDomestic, // ROM +7 the export model, +8 the domestic model (model index 1)
    AlternateId,      // ROM +7 the model, +8 an alternate ID that marks the model name
    Never,            // the machine is never refused
};

// What the 16th screen service (AH=0Fh) reads, and whether AH=02h keeps keys typed before the call.
enum class LineInput {
    Masked,    // AH=0Fh echoes '*'; both forms discard keys typed ahead
    Typeahead, // AH=0Fh echoes in clear and reads keys typed ahead
};

// How AH=09h clears an area.
enum class ClearArea {
    Attribute, // blanks with attribute 07h, the cursor stays at the start
    Teletype,  // blanks through the teletype output: attributes kept, the cursor ends behind
};

// Which break flags the polls test.
enum class BreakPoll { Both, CtrlBreakOnly };

// Where the critical-error handler goes after its notice.
enum class CriticalErrorTarget {
    TaskSelect,        // always TASK SELECT
    AbortOrLineRestart, // the abort to the menu level; in the line test with group 3 the line-test restart
};

// What becomes of the CPU-speed count.
struct CpuSpeedClasses {
    bool measured = true;
    // Counts below thresholds[i] are class i; the last class takes the rest. One text per class.
    std::vector<std::uint16_t> thresholds{0x04A0, 0x06F0, 0x0A78};
    std::vector<std::string> texts{"25MH", "33MH", "50MH", "75MH"};
};

// Where the setup item calls the system BIOS setup program.
enum class SetupEntry {
    FarPointer, // through the pointer at F000:E020, DS = F000h
    Direct,     // a far call to F000:E05E
};

// Where TEST SELECT's cursor goes after the retry item.
enum class RetryItemCursor { Stays, BackToFirst };

// The model-name mark of a machine with the alternate ID: the character and where it goes (0-based).
struct AlternateIdMark {
    char character = 'C';
    std::uint8_t position = 5;
};

struct FrameworkVariants {
    Generation generation = Generation::Four;
    OwnDirectory own_directory = OwnDirectory::Reported;
    OwnDirectoryTexts own_directory_texts = OwnDirectoryTexts::Lower;
    OwnNameKey own_name_key = OwnNameKey::ProgramFile;
    MachineCheck machine_check = MachineCheck::ExportOrDomestic;
    AlternateIdMark alternate_id_mark{};
    bool maker_identity_check = true;  // the "KELDANO" table check (generation 4)
    bool v86_check = true;
    bool model_variant_suffix = false; // the export name's characters 6-7 from system register DAh
    bool sysreq_hook = true;
    bool saves_int15 = true;           // saves INT 15H (and puts it back at exit) even without the hook
    BreakPoll break_poll = BreakPoll::Both;
    LineInput line_input = LineInput::Masked;
    bool serial_input = false;         // line input also takes characters from COM1
    ClearArea clear_area = ClearArea::Attribute;
    CriticalErrorTarget critical_error_target = CriticalErrorTarget::AbortOrLineRestart;
    bool floppy_mode_saved = true;     // INT 13H AH=70h read at start and written back at exit
    bool diskette_reset_at_exit = true;
    CpuSpeedClasses cpu_speed{};
    SetupEntry setup_entry = SetupEntry::FarPointer;
    std::uint16_t setup_size = 0x1000; // CX for the setup program
    RetryItemCursor retry_item_cursor = RetryItemCursor::Stays;
    // The work segment lies this far above the 64 KB-aligned end of the image (3000h generation 4, 2000h
    // generation 3); the log segment 1000h paragraphs below it.
    std::uint16_t work_segment_offset = 0x3000;
};

} // namespace framework
