// HURVEL's `ErrorTable`s: per test group the status codes its modules report and the texts shown for them.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/model/group_data.h"

namespace models::hurvel {

// The entries of test group 1..11 in the order they stand in the program; empty for a group without a table
// (DISPLAY, REAL TIMER) and for any other group number. Texts are stored without their blank padding; FFh, the
// data compare error, is the framework's and in no table.
std::vector<framework::ErrorEntry> error_table(std::uint8_t group);

} // namespace models::hurvel
