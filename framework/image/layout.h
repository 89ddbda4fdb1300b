// Where everything lies in a model program's image: the offsets the image builder chose, from the segment start.
// The code reads and writes the image through these and the views over them, never through copies.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "framework/model/header_field.h"

namespace framework {

// Code of the image that the system reaches through a stored address (a vector, a jump, a menu target).
enum class Routine : std::uint8_t {
    ProgramEntry,
    MainLoop,
    TaskSelect,
    TestSelect,
    SubTestSel,
    TestControl,
    TestControlNext,
    GotoTestPage,
    UnitPcbEntry,
    TestControlService,
    ErrorEntry,
    NormalEntry,
    ComFileLoad,
    FddUtilities,
    CtrlCHandler,
    CriticalErrorHandler,
    CtrlBreakHandler,
    SysReqHook,
    LineTestRestart,
    ScreenService,
    Count
};

// The record lists of the image that the framework draws.
enum class Text : std::uint8_t {
    MainMenu,
    KeyHelp,
    TestMenu,
    MakerIdNotice,
    CriticalErrorNotice,
    TestHeader,
    TestCode,
    StatusFields,
    InProgress,
    Completed,
    Aborted,
    ErrorLine,
    HaltOperation,
    SubTestMenuLabel,
    LoopStopLabels,
    LoopStopItems,
    FloppyDriveQuestion,
    StartTrackQuestion,
    HardDiskDriveQuestion,
    HdcRetryQuestion,
    CompareDumpQuestion,
    DetailStatusQuestion,
    RetryCountQuestion,
    DestroyNotice,
    MediaQuestion,
    MediaModeQuestion,
    MediaResult,
    NotAvailable,
    TestNotAvailable,
    Count
};

// The '$'-ended texts printed through INT 21H AH=09h.
enum class Message : std::uint8_t {
    NoMonitorSegment,
    NoProgramFile,
    IncompatibleMachine,
    VirtualMode,
    Count
};

// Labelled tables of offsets that a module keeps for its own texts.
enum class Block : std::uint8_t { LogTexts, ComloadTexts, SysConfigPage, FactoryTexts, Count };

struct TextPlace {
    std::uint16_t list = 0;                // the first record
    std::vector<std::uint16_t> records{};  // each record, in order
};

// Where a group module lies: its handler, sub-test table and entries, resume points, variables and stubs.
struct ModulePlace {
    std::uint8_t group = 0;
    std::uint16_t code_start = 0;
    std::uint16_t code_end = 0;
    std::uint16_t handler = 0;
    std::uint16_t table = 0;
    std::vector<std::uint16_t> subtests{};
    std::vector<std::uint16_t> points{};
    std::uint16_t variables = 0;
    std::array<std::uint16_t, 4> stubs{}; // error, normal end, abort, back to TEST SELECT
};

struct ImageLayout {
    std::uint16_t stack_size = 0;
    std::uint16_t header = 0; // the stack top
    std::array<std::uint16_t, static_cast<std::size_t>(HeaderSlot::Count)> slots{}; // first value byte; 0 = absent
    std::uint16_t item_jump_table = 0;
    std::uint16_t item_jump_entries = 0;
    std::uint16_t test_control = 0;
    std::uint16_t sys_parameter = 0;
    std::uint16_t hdd_par_table = 0;
    std::uint16_t variables = 0;
    std::array<TextPlace, static_cast<std::size_t>(Text::Count)> texts{};
    std::array<std::uint16_t, static_cast<std::size_t>(Message::Count)> messages{};
    std::array<std::uint16_t, static_cast<std::size_t>(Routine::Count)> routines{};
    // Where the start-up writes the model name (8 characters) and the version (4).
    std::vector<std::uint16_t> name_places;
    std::vector<std::uint16_t> version_places;
    // The error messages: one pointer per group to its table (0: none), and the two common texts.
    std::uint16_t error_pointers = 0;
    std::uint8_t error_groups = 0; // groups the pointer table covers
    std::uint16_t compare_text = 0;
    std::uint16_t blank_text = 0;
    // The zero state of the test code and the status fields, copied over them before a run.
    std::uint16_t zero_template = 0;
    // The media/drive texts of the media detection, 11 characters each, by media type.
    std::uint16_t media_names = 0;
    // The sub-test menu screen of each group (0: none) and its first item record.
    std::array<std::uint16_t, 16> subtest_menus{};
    std::array<std::uint16_t, 16> subtest_first_items{};
    std::array<std::uint8_t, 16> subtest_counts{};
    std::vector<ModulePlace> modules{};
    std::array<std::uint16_t, static_cast<std::size_t>(Block::Count)> blocks{};
    std::uint16_t image_size = 0;
    std::uint16_t code_end = 0; // one past the last byte the builder placed

    std::uint16_t slot(HeaderSlot s) const { return slots[static_cast<std::size_t>(s)]; }
    bool has(HeaderSlot s) const { return slot(s) != 0; }
    const TextPlace& text(Text t) const { return texts[static_cast<std::size_t>(t)]; }
    std::uint16_t message(Message m) const { return messages[static_cast<std::size_t>(m)]; }
    std::uint16_t routine(Routine r) const { return routines[static_cast<std::size_t>(r)]; }
    std::uint16_t block(Block b) const { return blocks[static_cast<std::size_t>(b)]; }
};

} // namespace framework
