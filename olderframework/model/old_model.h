// What makes the older-framework program the program it is: its name, titles, the machine it is made for and
// the values its parameter header is built with. The framework's texts and forms are its own; this is the data.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace olderframework {

inline constexpr int kModes = 4;       // CE, user, unit, PCB
inline constexpr int kUnitRecords = 14;
inline constexpr int kUnitValueBytes = 30;
inline constexpr int kListItems = 50;

struct OldModelData {
    std::string name;         // "TOSVREK": the file names of its item and child list files derive from it
    std::string title;        // the DIAGNOSTICS MENU's first title line
    std::string version_line; // its second, with "X.XX" where the version goes
    std::string version;      // the header's "Version " value, eight characters
    std::string machine_name; // named by the refusal of another machine
    std::uint8_t model_byte = 0;
    // The machine IDs at FFFF:000A the program runs on, each with the model index it keeps.
    std::vector<std::pair<std::uint8_t, std::uint8_t>> machine_ids;

    std::array<char, kModes> test_loop{};
    std::array<char, kModes> error_stop{};
    std::array<std::uint16_t, kModes> pass_limit{};
    std::uint16_t heat_run_limit = 0;
    std::array<std::vector<std::uint8_t>, kModes> item_lists{};
    std::array<std::uint8_t, kModes> fdd_start{};
    std::array<std::uint8_t, kModes> fdd_end{};
    std::array<std::array<std::uint8_t, kUnitValueBytes>, kUnitRecords> unit_values{};
    // What the Kanji ROM board answers at E000:0070 when it is the expected one.
    std::array<std::uint8_t, 4> kanji_identification{};
};

} // namespace olderframework
