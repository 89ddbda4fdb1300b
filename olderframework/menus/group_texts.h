// The test groups' names and sub-test names as the menus, the status screen, the editor and the log show them.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace olderframework {

inline constexpr int kGroups = 15; // 1 to 15

struct GroupTexts {
    const char* menu_title;          // the sub-test menu's title
    const char* status_title;        // the status screen's, padded to 20
    const char* log_name;            // three characters
    std::vector<const char*> subtests;
};

// By group, 1 to 15 (index 0 unused). Group 15 is the display overlay: no menu of its own.
const std::array<GroupTexts, kGroups + 1>& group_texts();

// " 01. ROM checksum", padded with blanks to `width`.
std::string numbered_item(int n, const std::string& name, std::size_t width);

} // namespace olderframework
