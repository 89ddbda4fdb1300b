// What a model program holds per test group besides the module's code: the sub-test menu and the error table.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace framework {

// One entry of a group's `ErrorTable`: a status code and its 30-character message.
struct ErrorEntry {
    std::uint8_t code = 0;
    std::string message;
};

struct GroupData {
    std::uint8_t group = 0;         // 1..15
    std::string title{};              // the sub-test menu's title, 14 characters
    std::vector<std::string> items{}; // "01 - ROM checksum" ...; the exit item is added by the framework
    std::vector<ErrorEntry> errors{}; // empty: the group has no table
};

} // namespace framework
