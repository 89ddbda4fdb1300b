// The error log: 4096 bytes of the data segment (a 25-byte header, up to 94 records of 43 bytes) that are also
// the floppy log's bytes, on drive A, cylinder 79 (39 for a 2D medium), head 1, sectors 1 to 8.
#pragma once

#include <cstdint>

namespace olderframework {
class OldProgram;
}

namespace olderframework::errorlog {

namespace log {
inline constexpr std::uint16_t kErrorsText = 0;   // "00000 ERRORS"
inline constexpr std::uint16_t kRecordCount = 12; // word
inline constexpr std::uint16_t kHeatRunState = 14;
inline constexpr std::uint16_t kErrorCount = 15;  // word
inline constexpr std::uint16_t kRetryCount = 17;  // word
inline constexpr std::uint16_t kPassCount = 19;   // word
inline constexpr std::uint16_t kHeatRunData = 21; // four bytes
inline constexpr std::uint16_t kRecords = 25;
inline constexpr std::uint16_t kRecordBytes = 43;
inline constexpr std::uint16_t kMaxRecords = 94;
} // namespace log

namespace entry {
inline constexpr std::uint16_t kGroup = 0, kSubTest = 1, kStep = 2, kPass = 3, kRetryMark = 5, kUnit = 6,
                               kStatusCount = 7, kStatus = 8, kAddress = 10, kDataCount = 18, kWrite = 19,
                               kRead = 23, kDetail = 27;
}

// The error entry's record from the TestRecord; a full log counts it without storing it.
void append_record(OldProgram& p);
void count_pass(OldProgram& p);
void clear_retry_count(OldProgram& p);
// Empties the log and writes it to the floppy.
void clear_log(OldProgram& p);
// An empty log where the log has never been set up: its "00000 ERRORS" text.
void prepare_log(OldProgram& p);

// The whole log to or from the floppy in drive A. A medium change runs the media detection and tries again (a
// bounded number of times); any other failure shows "*** FD ERROR !!! *** (..)" with the status. A read takes
// the floppy's log only when it is one ("ERRORS" at bytes 6 to 11). The status of the transfer.
std::uint8_t write_floppy_log(OldProgram& p);
std::uint8_t read_floppy_log(OldProgram& p);
// Where the floppy log lies: its cylinder.
std::uint8_t floppy_log_cylinder(OldProgram& p);

} // namespace olderframework::errorlog
