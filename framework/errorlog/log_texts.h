// The error log's texts in the image: the working header record, the LOG UTILITIES page texts, the two error
// notices and the group-name table, laid behind a label with a table of where each one lies.
#pragma once

#include <cstdint>

namespace framework {
class ModelProgram;
}

namespace framework::errorlog {

enum class LogText : std::uint8_t {
    Header,       // the record whose text is the working `LogHeader` (not a list: the counters follow it)
    PassCount,    // lists of one record
    FdTotal,
    RetryLine,
    ColumnHeader,
    KeyLine,
    PrinterError,
    FdError,
    GroupNames, // a count byte, then three letters per group from group 0
    Count
};

// Where the digits go in the texts.
inline constexpr std::uint16_t kPassCountDigits = 13;  // "PASS COUNT = 00000"
inline constexpr std::uint16_t kFdTotalDigits = 17;    // "FD total count = 00000"
inline constexpr std::uint16_t kHdcState = 12;         // "[ Retry HDC=OFF, T&D=00000 ]"
inline constexpr std::uint16_t kRetryDigits = 21;

// The image offset of a text (a record, or the table).
std::uint16_t log_text(ModelProgram& p, LogText t);

// "*** PRINTER ERROR !!! *** (    )" or "*** FD ERROR !!! *** (    )" with the status of the shared request
// status byte as two hex digits, in reverse video for 16 ticks. It stays on the screen until the next draw.
void show_error_notice(ModelProgram& p, LogText notice);

} // namespace framework::errorlog
