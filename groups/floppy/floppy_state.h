// The FLOPPY DISK TEST's module variables: the copy of the FDD `UnitRecord` first, then everything a sub-test
// needs again after a report (the test control entries resume it with an empty stack), then the record the
// module fills before it draws a text. Offsets from the start of the variables.
#pragma once

#include <cstdint>

#include "framework/module/module_variables.h"

namespace groups::floppy {

namespace var {
// The `UnitRecord` copy; the per-drive bytes are drive A's, drive B's one further.
inline constexpr std::uint16_t kSelection = 0;    // '0' both drives, '1' drive A, '2' drive B
inline constexpr std::uint16_t kLastTrack = 1;
inline constexpr std::uint16_t kHeads = 2;
inline constexpr std::uint16_t kSectors = 3;
inline constexpr std::uint16_t kRetryCount = 4;
inline constexpr std::uint16_t kDriveSectors = 5;
inline constexpr std::uint16_t kStartTrack = 7;
inline constexpr std::uint16_t kEndTrack = 9;
inline constexpr std::uint16_t kSectors2hd = 11;
inline constexpr std::uint16_t kMediaType = 13;
inline constexpr std::uint16_t kRecordBytes = 15;

// The request of the current position.
inline constexpr std::uint16_t kDrive = 15;
inline constexpr std::uint16_t kFunction = 16;
inline constexpr std::uint16_t kTrack = 17;
inline constexpr std::uint16_t kHead = 18;
inline constexpr std::uint16_t kSector = 19;
inline constexpr std::uint16_t kCount = 20;
inline constexpr std::uint16_t kBuffer = 21;        // word: offset in the work segment
inline constexpr std::uint16_t kStatus = 23;        // of the last request
inline constexpr std::uint16_t kFirstFailure = 24;  // of the current retry sequence
// 25: free (the retry rule counts its tries within one call of the diskette step, where nothing can report)
inline constexpr std::uint16_t kDone = 26;          // per drive: its range is passed
inline constexpr std::uint16_t kRandomAt = 28;      // word: image offset of the last pseudo-random draw
inline constexpr std::uint16_t kRandomWord = 30;    // word
inline constexpr std::uint16_t kTestData = 32;      // sub-test 04's byte
inline constexpr std::uint16_t kTypedTrack = 33;    // sub-tests 04 and 05
inline constexpr std::uint16_t kTypedHead = 34;     // the head character
inline constexpr std::uint16_t kOperations = 35;    // sub-test 03's count down
inline constexpr std::uint16_t kBlockLength = 36;   // word: 512
inline constexpr std::uint16_t kTransferLength = 38; // word: 512 x sectors per track
inline constexpr std::uint16_t kSavedTable = 40;    // far pointer of INT 1EH at init, offset first
inline constexpr std::uint16_t kSavedSectors = 44;  // the table's bytes 4 and 7 at init
inline constexpr std::uint16_t kSavedGap = 45;
inline constexpr std::uint16_t kFormatGap = 46;     // of the current drive's medium
inline constexpr std::uint16_t kEndOfDrive = 47;    // end track of the current drive
inline constexpr std::uint16_t kDriveSpt = 48;      // sectors per track of the current drive
inline constexpr std::uint16_t kFailingSector = 49;
inline constexpr std::uint16_t kChangeWaits = 50;   // answers 06h in a row
inline constexpr std::uint16_t kTries = 51;         // sub-test 06's write tries left
inline constexpr std::uint16_t kRuns = 52;          // sub-test 06: the step's runs after the change
inline constexpr std::uint16_t kStepCode = 53;      // sub-test 06's later form
inline constexpr std::uint16_t kCmos3e = 54;        // CMOS register 3Eh around the 1.44 MB switch
inline constexpr std::uint16_t kDigits = 56;        // 5 characters: a decimal conversion
inline constexpr std::uint16_t kResultBytes = 61;   // 7: the controller's result bytes
inline constexpr std::uint16_t kText = 72;          // one `ScreenRecord`, then an empty one that ends the list
inline constexpr std::uint16_t kTextMax = 80;
inline constexpr std::uint16_t kSize = kText + 3 + kTextMax + 3;
} // namespace var

inline constexpr std::uint8_t kDriveA = 0, kDriveB = 1;
inline constexpr std::uint8_t kReset = 0x00, kRead = 0x02, kWrite = 0x03, kVerify = 0x04;
inline constexpr std::uint8_t kDiskChanged = 0x06;
inline constexpr std::uint8_t kWriteBufferError = 0xEE, kCompareError = 0xFF;
inline constexpr std::uint16_t kSectorBytes = 512;
// A disk change is consumed by the first access after it: a drive that still answers 06h after this many
// accesses in a row has a stuck change line or an open door.
inline constexpr std::uint8_t kChangeWaitLimit = 5;

// The resume points of the module, by index into its definition's points.
enum Point : std::size_t {
    kRestartGroup,     // the group init again, then the sub-test
    kRead01, kReport01, kNext01,
    kWrite02, kAfterWrite02, kRead02, kAfterRead02, kNext02,
    kWrite03, kAfterWrite03, kRead03, kAfterRead03, kNext03,
    kRequest45, kReport45, kNext45,
    kMediaStep1, kMediaStep2, kMediaStep3, kMediaStep4, kMediaStep5, kMediaStep6, kMediaEnd,
    kPointCount
};

using framework::module::Module;

// The module variables and the report fields, read as the sub-tests use them.
struct State : framework::module::ModuleVariables {
    using ModuleVariables::ModuleVariables;

    // A per-drive byte of the record copy.
    std::uint8_t of(std::uint16_t at, std::uint8_t drive) { return v.byte(static_cast<std::uint16_t>(at + (drive & 1))); }
    void put_of(std::uint16_t at, std::uint8_t drive, unsigned value)
    {
        v.set_byte(static_cast<std::uint16_t>(at + (drive & 1)), static_cast<std::uint8_t>(value));
    }

    std::uint8_t drive() { return get(var::kDrive); }
    bool both() { return get(var::kSelection) == '0'; }
    // The drive a run starts with: B for '2', otherwise A.
    std::uint8_t first_drive() { return get(var::kSelection) == '2' ? kDriveB : kDriveA; }
    bool tests(std::uint8_t drive) { return both() || first_drive() == drive; }

    // The report of the current position: drive, head, track then the request's first sector.
    framework::module::Report fields(std::uint8_t write_data = 0, std::uint8_t read_data = 0)
    {
        return {.unit = drive(),
                .address_high = get(var::kHead),
                .address_word = static_cast<std::uint16_t>(get(var::kTrack) | get(var::kFailingSector) << 8),
                .write_data = write_data,
                .read_data = read_data};
    }

};

} // namespace groups::floppy
