// Where the error log lies. The working `LogHeader` (40 bytes of counters) is the text of a screen record in the
// image, so the page draws its first twelve bytes ("00000 ERRORS") as they stand. The records are 70-character
// text slots in the log segment, in a record area of 4096 bytes after a copy of the header; the header copy and
// the slots after it are the 4096 bytes the floppy log holds.
#pragma once

#include <cstdint>

#include "machine/core/memory.h"

namespace framework {
class ModelProgram;
}

namespace framework::errorlog {

// `LogHeader` fields.
inline constexpr std::uint16_t kErrorDigits = 0; // 5 decimal digits, then a blank
inline constexpr std::uint16_t kHeaderWord = 6;  // "ERRORS", which marks a log of this program's kind
inline constexpr std::uint16_t kHeaderWordLength = 6;
inline constexpr std::uint16_t kHeaderTextLength = 12;
inline constexpr std::uint16_t kRecordCount = 12;
inline constexpr std::uint16_t kMaxRecords = 14;
inline constexpr std::uint16_t kLineTestFunction = 16;
inline constexpr std::uint16_t kErrorCount = 17;
inline constexpr std::uint16_t kRetryCount = 19;
inline constexpr std::uint16_t kPassCount = 21;
inline constexpr std::uint16_t kFdTotalCount = 23; // the line-run clock in the programs that keep one there
inline constexpr std::uint16_t kHeaderSize = 40;

inline constexpr std::uint16_t kRecordLength = 70;
inline constexpr std::uint16_t kSlots = 57;
inline constexpr std::uint16_t kRecordArea = 4096;
inline constexpr std::uint16_t kFloppyLogBytes = 4096;
inline constexpr std::uint8_t kLastLineTestFunction = 5;

// The working header in the image, from its first digit.
machine::RecordView working_header(ModelProgram& p);
std::uint16_t working_header_offset(ModelProgram& p);

// The log segment from `offset`.
machine::RecordView log_view(ModelProgram& p, std::uint16_t offset);
// Offsets in the log segment: the header copy, the first slot, one past the record area.
std::uint16_t header_copy(ModelProgram& p);
std::uint16_t first_slot(ModelProgram& p);
std::uint16_t record_area_end(ModelProgram& p);

void blank_record_area(ModelProgram& p);
// `count` bytes from `from` to `to`, as the program's own moves make them.
void copy_bytes(machine::RecordView from, machine::RecordView to, std::uint16_t count);

} // namespace framework::errorlog
