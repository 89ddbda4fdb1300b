// The program's menus and question windows as bytes of its data: each a MenuWindow (first row, first column,
// last row, last column, attribute, the pointer to its first item record, the current item) followed by its
// record list (the title, one record per item, '$'). They are laid once, when the data segment is built; a
// menu's current item and the texts a window fills in with its values change in place.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace olderframework {

enum class Menu : int {
    Diagnostics,
    DiagnosticsShort, // start option 'S': without EXIT
    DiagnosticsUser,
    DiagnosticsUserShort,
    Option,
    TestItemEdit,
    TestMenu,
    TestMenuInsert, // the editor's: item 15 is its exit
    DiskUtilities,
    HaltOperation,
    YesNo,          // the title record is filled in by the question
    TestLoop,
    ErrorStop,
    DriveNumber,
    MediaType,
    FirmwareRetry,
    CompareDump,
    DetailStatus,
    IdNumber,
    LogicalUnit,
    EditorErrorStop,
    SaveData,
    SaveParameters,
    DiskWriteError,
    RunningOptions,
    RunningDrive,
    UserOptions,
    UserFdd,
    UserHdd,
    UserPrinter,
    IbmPrinter,
    SysConfig,
    SubTest = 100,     // + group: the menu the DIAGNOSTIC TEST MENU opens
    SubTestFull = 200, // + group: every sub-test (the editor's)
    Parameters = 300,  // + group: the TEST PARAMETER window
};
inline Menu operator+(Menu m, int group) { return static_cast<Menu>(static_cast<int>(m) + group); }

// A menu's records as they are defined, before they are laid.
struct MenuRecord {
    std::uint8_t row = 0, column = 0;
    std::string text;
    std::uint8_t attribute = 0; // 0: the window's
};
struct MenuDefinition {
    Menu id;
    std::uint8_t top = 0, left = 0, bottom = 0, right = 0, attribute = 0;
    MenuRecord title;
    std::vector<MenuRecord> items;
};

namespace menu_window {
inline constexpr std::uint16_t kTop = 0, kLeft = 1, kBottom = 2, kRight = 3, kAttribute = 4, kItems = 5,
                               kCurrent = 7, kRecords = 8;
}

struct MenuLayout {
    std::map<int, std::uint16_t> windows; // by Menu: the MenuWindow's offset in the data segment
    std::uint16_t at(Menu m) const { return windows.at(static_cast<int>(m)); }
    bool has(Menu m) const { return windows.count(static_cast<int>(m)) != 0; }
};

// Every menu of the program.
std::vector<MenuDefinition> menu_definitions();
// Lays them as bytes from `base`; throws std::logic_error when they pass `end`.
MenuLayout lay_menus(std::vector<std::uint8_t>& data, std::uint16_t base, std::uint16_t end);

} // namespace olderframework
