// The named forms in which the running test and the factory modes differ from program to program: the line test
// menu's keys, the setup-item calls around a run, the end of a long run, the end alarm, the PCB start, the
// running test's questions and editor, and the board tables of the result page. A model's data chooses a form
// (`canonical_form()` and what it names differently); the modes read it and never ask which model they run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace factory {

// What a key of the line test menu does, with the `LineTestFunction` it stores.
enum class LineAction : std::uint8_t {
    SystemConfiguration, // F6, function 1: the BIOS setup program, then the System Configuration Test
    CountedEndless,      // F4, function 2 with no pass limit in memory
    Counted,             // F7, function 2: the F4/F7 pass limit
    OneHour,             // F8, function 3: the first "TIMES SET=" hour, the display blanked
    LongRun,             // F9, function 4: the second "TIMES SET=" hour, the display blanked
    PointingDevice,      // F10, function 5: the pointing-device auxiliary program
    SoundItem,           // F11, function 6: SOUND TEST sub-test 01 through COM FILE LOAD
    MotorTest,           // F5: the FDD motor-on check; nothing is stored
};

// One key the menu serves, and its row. A key without a text is served but ends the rows shown: neither it, the keys
// after it, nor the key prompt are drawn.
struct LineKey {
    std::uint16_t key;   // the full key word: F4 3E00h, ..., F11 8500h
    LineAction action;
    std::string text;    // the row after the key's name, e.g. "MULTI I/O (Endless)"
};

// Which setup-item calls prepare a line run of functions 2 to 4.
enum class LinePreparation : std::uint8_t {
    ReadThenSet,         // 0105h read; unless 1: 44F5h, 0101h := 0, 0105h := 1
    ReadThenSetAnd0102,  // the same, then 0102h := 1
    FixedSet,            // no read: 44F5h and a fixed set of nine items
};

// How an F9 run ends.
enum class LongRunEnd : std::uint8_t {
    Verdict,                 // the result page, as every run
    Restart,                 // the machine restarts before the verdict (far jump to FFFF:0000)
    RestoreSetupAndRestart,  // 44F5h once more, then the restart
};

// The end alarm of a line run before its verdict (when "(PC-se)" is non-zero).
enum class EndAlarm : std::uint8_t {
    WhiteScreen,             // video mode 12h, the page white; F1: video mode 1 and palette register 0 := 1
    WhiteScreenMode70,       // the maker's video mode 70h, 8000h words white; F1 as above
    WhiteScreenMode6A,       // the maker's video mode 6Ah, 8000h words white; F1 as above
    BeepsOnly,               // no white screen; F1: video mode 1
    BeepsOnlyAfterTimedRuns, // as BeepsOnly, and only after the runs of functions 3 and 4
};

// When the PCB start shows its big letters and asks "Machine type OK ?".
enum class PcbBanner : std::uint8_t {
    Always,
    WithoutBoard,            // only when the command line named no board
    UnlessBoard12347,        // unless the command line named board 1, 2, 3, 4 or 7
    Never,                   // the PCB run starts at once
};

// What the line-test mode does before the menu.
enum class LineMenuForm : std::uint8_t {
    Menu,       // the menu, or the stored run resumed
    ResumeOnly, // no menu: the stored run is resumed; with none stored there is no run to make
};

// When a resumed run counts as over by its pass limit.
enum class ResumedLimit : std::uint8_t {
    Reached,  // the pass count has reached the limit
    Exceeded, // the pass count is above the limit
};

// What the main loop's head does first in the line-test and PCB modes.
enum class ModeHead : std::uint8_t {
    Plain,
    SecondPortBase,              // the second serial port's base in the BIOS data (40:02) := 2F8h
    InterruptsOffSecondPortBase, // C1h to port EEh and 0Fh to EFh first, then the same
};

// The running test's questions before the list runs.
enum class RunningTestForm : std::uint8_t {
    WrapQuestions,         // the printer and serial wrap items, each kept on Y
    WrapQuestionsFddChoice, // and the floppy item of the list chosen read (51h) or read/write (52h)
};

// A board the System Configuration Test knows by its CPU number, with what it expects of the machine, and the
// part number the result page's part-number line shows for it.
struct Board {
    std::string part_number; // 11 characters
    std::uint8_t model_name = 0; // the display index: the panel type expected and the model name shown
    std::string cpu_number{};    // the 4 characters typed after the CPU-number prefix, letters in lower case
    // Low nibble: the hard-disk class (1 no hard disk and two floppy drives, 2 the 250 MB class, 3 the 330 MB
    // class, 5 the 500 MB class).
    std::uint8_t type = 0;
    std::uint8_t memory_mb = 8;  // 1, 2, 4; anything else means 8
    std::uint8_t keyboard = 0;   // 0 American (82 keys), 1 European (84 keys)
};
struct BoardTable {
    std::vector<Board> boards;
    std::vector<std::string> model_names; // 7 characters each
};

// What F6 runs after the setup program.
enum class ConfigurationRun : std::uint8_t {
    AllChecks,     // the CPU number, every check of the machine, the verdict page
    FirmwareLines, // the four firmware lines only, drawn when one is NG
};

// Which "*BIOS-ROM =" value the ROM-BIOS line expects.
enum class BiosRomChoice : std::uint8_t {
    MarketAndVariant, // four values: export or domestic, model variant 0 or another
    Market,           // the export or the domestic value
    First,            // the first value on either market
};

// The System Configuration Test's form.
struct ConfigurationForm {
    ConfigurationRun run = ConfigurationRun::AllChecks;
    BiosRomChoice bios_rom = BiosRomChoice::MarketAndVariant;
    // The clock is set to 31 December of this year (two BCD digits) and must show 1 January of the next.
    std::uint8_t year = 0x93;
    std::string cpu_prefix = "CPU0";
    // The "LINE CONT=" flags 1, 2, 3 skip the printer line, the serial line and the 720 KB floppy line.
    bool line_cont_skips = false;
    // The list shown for 'Q': "CPU0xxxx" at row 0, column 2 beside these lines (from row 0, column 11).
    std::vector<std::string> cpu_list{};
};

struct FactoryForm {
    std::vector<LineKey> keys;
    LineMenuForm menu = LineMenuForm::Menu;
    ModeHead head = ModeHead::Plain;
    bool esc_shows_menu = false;       // a waiting Esc (up to 128 looks) shows the menu even with a run stored
    bool line_mode_sets_item_0100 = false; // every entry into the line-test mode writes setup item 0100h := 1
    LinePreparation preparation = LinePreparation::ReadThenSet;
    bool hard_disk_count_from_board = true; // functions 2-4: the count from the board type byte
    bool long_run_sequence_after_every_run = false; // 44F5h at the end of every line run, not only after F9
    ResumedLimit resumed_limit = ResumedLimit::Reached;
    LongRunEnd long_run_end = LongRunEnd::Verdict;
    EndAlarm alarm = EndAlarm::WhiteScreen;
    PcbBanner pcb_banner = PcbBanner::Always;
    RunningTestForm running_test = RunningTestForm::WrapQuestions;
    // The running-test editor: the digits of its count, the row of the change screen's first line, and the key
    // of the item codes beside it (one entry a group, from row 2 on every second row, column 70).
    std::uint8_t edit_count_digits = 2;
    std::uint8_t edit_first_change_row = 1;
    std::vector<std::string> edit_key;
    // The part-number line of the result page, by the board index the System Configuration Test stored.
    BoardTable export_boards;
    BoardTable domestic_boards;
    ConfigurationForm configuration{};
};

// The form of the reference program (HURVEL, and INSKAL with its data moved): keys F4 to F10, the canonical
// setup items, the white alarm, the verdict after every run, the PCB banner always.
FactoryForm canonical_form();

} // namespace factory
