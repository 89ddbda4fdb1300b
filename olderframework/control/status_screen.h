// The test status screen: the group's title, the run state, the code line and the status box, filled from the
// TestRecord. The log takes the address field from here as the box shows it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace olderframework {
class OldProgram;
}

namespace olderframework::control {

struct StatusTexts {
    std::string unit;         // one digit
    std::string code_line;    // group, sub-test, unit, logical unit, status bytes
    std::string status;       // the STATUS field after its label
    std::string address;      // eight characters
    std::string write, read;  // two hexadecimal digits per byte, padded to 8
};
StatusTexts status_texts(OldProgram& p);

inline constexpr std::string_view kInProgress = "IN PROGRESS", kCompleted = "COMPLETED  ", kAborted = "  ABORTED  ";

// The run state at row 0, column 22.
void show_run_state(OldProgram& p, std::string_view state);
void show_code_line(OldProgram& p);
// The whole status display from the TestRecord; its detail text is taken (and cleared in the record).
void show_status(OldProgram& p);
void show_error_count(OldProgram& p);
// Row 7's message for the record's group and code, or blanks.
void show_message_line(OldProgram& p, bool blank);
void blank_details(OldProgram& p);

} // namespace olderframework::control
