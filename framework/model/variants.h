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
    ProgramFile,   // the program's own file name
    FileNameField, // the header's "FILE NAME=" field: a length byte and the name
    NameTable,     // each name of the own-name table in turn; an index of 2 or more selects a PCB board list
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

// What the display-off blanking fills the graphics page of video mode 12h with.
enum class DisplayBlanking {
    ByModelVariant,    // white, or black when the maker's model variant (system register DAh) is 0
    White,             // white always
    BlackByRegisterE1, // white, or black when bit 0 of system register E1h is set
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
    // Counts below thresholds[i] (at most thresholds[i] with `at_most`) are class i; the last class takes the
    // rest. One text per class, at most 6 characters.
    std::vector<std::uint16_t> thresholds{0x04A0, 0x06F0, 0x0A78};
    std::vector<std::string> texts{"25MH", "33MH", "50MH", "75MH"};
    bool at_most = false;
    // Counts outside lowest..highest are no class (FFh) and show `unrecognised`.
    std::uint16_t lowest = 0x0000;
    std::uint16_t highest = 0xFFFF;
    std::string unrecognised{};
    // The processor named beside the speed: the high nibble of F000:E216 looked up in `processor_nibbles`, the
    // first equal entry's text, or the last text when none is equal (one text more than nibbles). Empty: the
    // processor is not named.
    std::vector<std::uint8_t> processor_nibbles{};
    std::vector<std::string> processor_texts{};
};

// Where the setup item calls the system BIOS setup program.
enum class SetupEntry {
    FarPointer, // through the pointer at F000:E020, DS = F000h
    Direct,     // a far call to F000:E05E
};

// After which keyboard sub-tests the normal entry redraws the test header (they paint the screen).
enum class KeyboardRedraw { BelowThree, BelowFive, EveryInPcbRun };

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
    // AH=00h in the line test first drains the keys, switches the display off and on by Alt+V and draws nothing
    // while it is off.
    bool line_test_display_key = true;
    DisplayBlanking display_blanking = DisplayBlanking::ByModelVariant;
    // AH=10h copies 14 bytes into the PUBLIC INFORMATION TABLE (17 screen services instead of 16).
    bool public_info_service = false;
    CriticalErrorTarget critical_error_target = CriticalErrorTarget::AbortOrLineRestart;
    bool floppy_mode_saved = true;     // INT 13H AH=70h read at start and written back at exit
    bool diskette_reset_at_exit = true; // also before the early exit of a refused machine
    // Board items a board's own name copies into the PCB list (OwnNameKey::NameTable).
    std::uint8_t own_name_board_items = 16;
    // The refusal names the model as "... KELDANO " + name + "." (generation 3), not name alone.
    bool incompatible_name_period = false;
    // "2 hh" on the command line sets the hours of the second timed line-test run.
    bool line_test_hours = false;
    // /P, /S and /D on the command line set the "LINE CONT=" skip flags; /P also sets bit 4 of system
    // register 6Fh with `option_p_register_6f`.
    bool option_keys = false;
    bool option_p_register_6f = false;
    CpuSpeedClasses cpu_speed{};
    SetupEntry setup_entry = SetupEntry::FarPointer;
    std::uint16_t setup_size = 0x1000; // CX for the setup program
    RetryItemCursor retry_item_cursor = RetryItemCursor::Stays;
    KeyboardRedraw keyboard_redraw = KeyboardRedraw::BelowThree;
    bool hdd_destroy_confirmation = true; // the typed confirmation of destructive hard-disk sub-tests
    bool media_2hd_question = true;       // the floppy options ask the 2HD media mode
    bool hdc_retry_sets_bios_byte = true; // the HDC F/W answer also goes into 40:76h
    // The work segment lies this far above the 64 KB-aligned end of the image (3000h generation 4, 2000h
    // generation 3); the log segment 1000h paragraphs below it.
    std::uint16_t work_segment_offset = 0x3000;
};

} // namespace framework
