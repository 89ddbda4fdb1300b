// The named forms in which the framework differs from program to program. A model's data chooses them; shared
// code reads them and never asks which model it runs. A model starts from its generation's forms
// (`generation4_variants()`, `generation3_variants()`) and names only where it differs from them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/sysconfig/page_form.h"

namespace framework {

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

// What the display-off blanking fills the graphics page of video mode 12h with (5000h words), or which of the
// maker's video modes it fills white (8000h words).
enum class DisplayBlanking {
    ByModelVariant,    // white, or black when the maker's model variant (system register DAh) is 0
    White,             // white always
    BlackByRegisterE1, // white, or black when bit 0 of system register E1h is set
    WhiteInMode70,     // the maker's video mode 70h, white
    WhiteInMode6A,     // the maker's video mode 6Ah, white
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

// The columns of a `LogRecord`: where each field of the status box goes in the 70 characters.
enum class LogLayout { A, B, C, D, E, F, G, H };

// What the LOG UTILITIES page shows on row 0 beside the header text ("PASS COUNT" and "FD total count" in run
// modes '2' and '3' only); a blue page sets palette register 0 to colour 1 in the line test.
enum class LogPage {
    BluePassAndFdTotal,
    BluePass,
    Pass,
    PassAndRetryLine, // and always the "[ Retry HDC=..., T&D=... ]" line
    PassAndFdTotal,
};

// Which cylinder of drive A holds the floppy log, chosen for every transfer.
enum class LogCylinder {
    LastOrLineTest,   // 79; `log_line_test_cylinder` in run mode '2'; 39 for 40-track media in every mode
    HeaderByte,       // the cylinder byte of "FDD s/e*"; 39 for 40-track media
    HeaderByteAlways, // the cylinder byte of "FDD s/e*" for every medium
    TwoHeaderBytes,   // the first of two bytes of "FDD s/e*" in run mode '2', the second otherwise
};

// How printing the log watches the printer.
enum class PrintCheck {
    EveryCharacter, // each character's status AND 39h must be 10h, else the printer error notice
    FirstCrLf,      // the first CR and LF end printing silently when the status has 31h all set
};

// How the media detection tries a drive's medium.
enum class MediaTrials {
    ParameterSets, // each trial writes its parameter set and drive mode; disk-change answers are asked again
    BiosGeometry,  // the table and the drive mode as they are, each call once; the sectors per track from AH=08h
};
// The media types a program knows.
enum class MediaTypes {
    All,      // 2DD, 2D in a drive without change line, 2D in a 2HD drive, 2HD
    DdOrHd,   // 2DD and 2HD: the detection takes what no 2HD trial reads for 2DD, the question offers 0 and 3
};

// COM FILE LOAD: which auxiliary program a caller starts and where control goes once it has ended. A caller is
// matched against rules in order; the first rule that fits decides.
// The main-menu items (`task_item`) a rule fits.
enum class AuxiliaryTasks : std::uint8_t {
    Any,
    FddUtilities,        // 7
    Diagnostic,          // 1
    NotDiagnostic,       // any but 1
    Running,             // 6
    DiagnosticOrRunning, // 1 or 6
    Others,              // any but 1, 2, 4, 6 and 7
};
// What else a rule asks of the caller.
enum class AuxiliaryCondition : std::uint8_t {
    None,
    LineTest,                 // run mode '2'
    Pcb,                      // run mode '3'
    PcbFirstBoard,            // run mode '3' with the board number of "PCB2nd=" 0
    LateModelOutsideLineTest, // the header's model index 5 or more, run mode other than '2'
};
struct AuxiliaryMatch {
    AuxiliaryTasks tasks = AuxiliaryTasks::Any;
    std::uint8_t group = 0; // 0: any group
    std::uint8_t first_sub_test = 0;
    std::uint8_t last_sub_test = 0xFF;
    AuxiliaryCondition condition = AuxiliaryCondition::None;
    friend bool operator==(const AuxiliaryMatch&, const AuxiliaryMatch&) = default;
};
enum class AuxiliaryChoice : std::uint8_t {
    Menu,             // the FDD UTILITIES menu
    Entry,            // `entry` of the AuxiliaryProgramTable
    EntryPlusSubTest, // `entry` + the sub-test
};
struct AuxiliarySelectionRule {
    AuxiliaryMatch when{};
    AuxiliaryChoice choice = AuxiliaryChoice::Entry;
    std::uint8_t entry = 0;
    friend bool operator==(const AuxiliarySelectionRule&, const AuxiliarySelectionRule&) = default;
};
enum class AuxiliaryWayBack : std::uint8_t {
    AbortToMenu,    // `tc_abort_to_menu`: the current menu level
    NormalEntry,    // `tc_normal_entry`: the running item ends
    LineTestGoesOn, // the line test's restart, where it asked for the program
    DriverCaller,   // back into the driver starter's caller
    TaskSelect,
    FddUtilities,
};
struct AuxiliaryReturnRule {
    AuxiliaryMatch when{};
    AuxiliaryWayBack to = AuxiliaryWayBack::AbortToMenu;
    friend bool operator==(const AuxiliaryReturnRule&, const AuxiliaryReturnRule&) = default;
};
struct ComFileLoadForm {
    // Items 2 (entry 0) and 4 (entry 4) come first in every program; no rule fitting: the menu.
    std::vector<AuxiliarySelectionRule> selection{
        {.when = {.tasks = AuxiliaryTasks::FddUtilities}, .choice = AuxiliaryChoice::Menu},
        // The pointing-device sub-test is known by its number alone, whatever the group.
        {.when = {.first_sub_test = 4, .last_sub_test = 4}, .entry = 5},
    };
    // No rule fitting: `tc_abort_to_menu`.
    std::vector<AuxiliaryReturnRule> way_back{
        {.when = {.group = 3, .condition = AuxiliaryCondition::LineTest}, .to = AuxiliaryWayBack::LineTestGoesOn},
        {.when = {.group = 3, .condition = AuxiliaryCondition::Pcb}, .to = AuxiliaryWayBack::NormalEntry},
        {.when = {.group = 3}, .to = AuxiliaryWayBack::AbortToMenu},
    };
    bool failure_aborts = false;     // after the failure notice `tc_abort_to_menu`, whatever the rules say
    bool clears_before_start = true; // the screen is cleared before the program starts
    bool clears_after_start = true;  // and once it has ended
    bool driver_start_sets_sub_test = false; // the driver starters also set the sub-test to 1
};

// A member's default is the form of most generation-4 programs; `generation3_variants` says where generation 3
// differs.
struct FrameworkVariants {
    // The SYSTEM CONFIGURATION page's lines and readers.
    sysconfig::ConfigurationPage configuration_page{};
    OwnDirectory own_directory = OwnDirectory::Reported;
    OwnDirectoryTexts own_directory_texts = OwnDirectoryTexts::Lower;
    OwnNameKey own_name_key = OwnNameKey::ProgramFile;
    MachineCheck machine_check = MachineCheck::ExportOrDomestic;
    AlternateIdMark alternate_id_mark{};
    bool maker_identity_check = true;  // the "KELDANO" table check (generation 4)
    bool v86_check = true;
    bool model_variant_suffix = false; // the export name's characters 6-7 from system register DAh
    bool sysreq_hook = false;          // the SysReq hook on INT 15H (every generation-3 program, a few of 4)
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
    // The critical-error handler first sets the PC Card file test's flag (SYS_PARAMATER +28h, before the raw
    // floppy request of 16 or 17 bytes), and during that test (EXPANSION sub-test 03) goes straight back to its
    // CONTINUE point, without the notice.
    bool card_file_error_flag = false;
    bool floppy_mode_saved = true;     // INT 13H AH=70h read at start and written back at exit
    bool diskette_reset_at_exit = true; // also before the early exit of a refused machine
    // Board items a board's own name copies into the PCB list (OwnNameKey::NameTable).
    std::uint8_t own_name_board_items = 16;
    // The refusal names the model as "... KELDANO " + name + "." (generation 3), not name alone.
    bool incompatible_name_period = false;
    // "2 hh" on the command line sets the hours of the second timed line-test run.
    bool line_test_hours = true;
    // /P, /S and /D on the command line set the "LINE CONT=" skip flags; /P also sets bit 4 of system
    // register 6Fh with `option_p_register_6f`.
    bool option_keys = false;
    bool option_p_register_6f = false;
    CpuSpeedClasses cpu_speed{};
    SetupEntry setup_entry = SetupEntry::FarPointer;
    std::uint16_t setup_size = 0x0400; // CX for the setup program
    RetryItemCursor retry_item_cursor = RetryItemCursor::Stays;
    KeyboardRedraw keyboard_redraw = KeyboardRedraw::BelowThree;
    bool hdd_destroy_confirmation = true; // the typed confirmation of destructive hard-disk sub-tests
    bool media_2hd_question = true;       // the floppy options ask the 2HD media mode
    bool hdc_retry_sets_bios_byte = true; // the HDC F/W answer also goes into 40:76h
    // The work segment lies this far above the 64 KB-aligned end of the image (3000h generation 4, 2000h
    // generation 3); the log segment 1000h paragraphs below it.
    std::uint16_t work_segment_offset = 0x3000;
    // The floppy media: how the detection tries them, whether it first asks for the change line (AH=15h), the
    // types the program knows, the row of drive 1's media question (drive 2's the row below), whether the 2HD
    // question waits for the maker's 2HD mode bit, whether the 1.44 MB selection also sets drive A's type for a
    // format (AX=1703h), and whether the menus put a domestic machine's 1.20 MB answer back to 1.44 MB.
    MediaTrials media_trials = MediaTrials::ParameterSets;
    bool media_change_line_step = true;
    MediaTypes media_types = MediaTypes::All;
    std::uint8_t media_question_row = 20;
    bool media_2hd_gate = true;
    bool media_144mb_sets_format_type = false;
    bool restores_144mb_mode = false;
    // The error log and LOG UTILITIES.
    LogLayout log_layout = LogLayout::A;
    LogPage log_page = LogPage::PassAndRetryLine;
    // The log's header copy in the log segment, from SYS_PARAMATER's write-buffer offset; records 28h after it.
    std::uint16_t log_base = 0x6000;
    LogCylinder log_cylinder = LogCylinder::LastOrLineTest;
    std::uint8_t log_line_test_cylinder = 39;
    std::uint8_t log_cylinder_byte = 8; // where the cylinder byte lies in the value of "FDD s/e*"
    PrintCheck print_check = PrintCheck::EveryCharacter;
    // COM FILE LOAD: the auxiliary program selection and the ways back.
    ComFileLoadForm com_file_load{};
};

// The forms of most generation-4 programs.
inline FrameworkVariants generation4_variants() { return {}; }

// The forms of most generation-3 programs.
inline FrameworkVariants generation3_variants()
{
    FrameworkVariants v;
    v.own_directory = OwnDirectory::Quiet;
    v.own_directory_texts = OwnDirectoryTexts::Capital;
    v.machine_check = MachineCheck::AlternateId;
    v.incompatible_name_period = true;
    v.maker_identity_check = false;
    v.sysreq_hook = true;
    v.line_input = LineInput::Typeahead;
    v.clear_area = ClearArea::Teletype;
    v.display_blanking = DisplayBlanking::White;
    v.critical_error_target = CriticalErrorTarget::TaskSelect;
    v.floppy_mode_saved = false;
    v.diskette_reset_at_exit = false;
    v.line_test_hours = false;
    v.cpu_speed.measured = false;
    v.setup_entry = SetupEntry::Direct;
    v.hdd_destroy_confirmation = false;
    v.work_segment_offset = 0x2000;
    v.media_trials = MediaTrials::BiosGeometry;
    v.log_layout = LogLayout::D;
    v.log_page = LogPage::BluePass;
    v.log_line_test_cylinder = 29;
    // Nothing but the first two main-menu items is chosen by rule, and every way back is the abort to the menu.
    v.com_file_load.selection.clear();
    v.com_file_load.way_back.clear();
    return v;
}

} // namespace framework
