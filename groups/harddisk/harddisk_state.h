// The HARD DISK TEST's module variables: the copy of the HDD `UnitRecord` first, then everything a sub-test
// needs again after a report (the test control entries resume it with an empty stack), the tables that live as
// long as the program, the record the module fills before it draws a text and the place the data-compare dump
// keeps the screen. Offsets from the start of the variables.
#pragma once

#include <cstdint>

#include "framework/module/module_variables.h"

namespace groups::harddisk {

namespace var {
// The `UnitRecord` copy: the generation-4 init copies the record and the two bytes after it. The geometry
// bytes are the drive's once a sub-test has set itself up.
inline constexpr std::uint16_t kSelection = 0;     // '0' both drives, '1' drive 80h, '2' drive 81h
inline constexpr std::uint16_t kCeCylinder = 1;    // word: the upper limit of typed and random cylinders
inline constexpr std::uint16_t kLastHead = 3;
inline constexpr std::uint16_t kSectors = 4;       // per track
inline constexpr std::uint16_t kRetryCount = 5;
inline constexpr std::uint16_t kSectorsCopy = 6;
inline constexpr std::uint16_t kStartCylinder = 7; // word
inline constexpr std::uint16_t kLastCylinder = 9;  // word: the end of the sequential range
inline constexpr std::uint16_t kRecordBytes = 14;

// The request of the current position.
inline constexpr std::uint16_t kDrive = 14;          // 80h or 81h
inline constexpr std::uint16_t kFunction = 15;       // 02h, 03h, 0Ah, 0Bh, 0Dh
inline constexpr std::uint16_t kCylinder = 16;       // word
inline constexpr std::uint16_t kHead = 18;
inline constexpr std::uint16_t kSector = 19;         // the request's first sector
inline constexpr std::uint16_t kCount = 20;
inline constexpr std::uint16_t kBuffer = 21;         // word: offset in the work segment
inline constexpr std::uint16_t kStatus = 23;         // of the last request
inline constexpr std::uint16_t kFirstFailure = 24;   // of the current retry sequence
inline constexpr std::uint16_t kRetriesLeft = 25;
inline constexpr std::uint16_t kFailingSector = 26;
inline constexpr std::uint16_t kTransferred = 27;    // AL of the last request
inline constexpr std::uint16_t kDriveCount = 28;     // what INT 13H AH=08h last reported
inline constexpr std::uint16_t kDriveDone = 29;      // the position is done on every selected drive
inline constexpr std::uint16_t kPhase = 30;          // of the sub-test: 0 the first sweep, 1 the second
inline constexpr std::uint16_t kTransferLength = 31; // word: 512 x sector count
inline constexpr std::uint16_t kBlockLength = 33;    // word: 512
inline constexpr std::uint16_t kRandomAt = 35;       // word: image offset of the last pseudo-random draw
inline constexpr std::uint16_t kRandomWord = 37;     // word
inline constexpr std::uint16_t kElapsed = 39;        // word: ticks of the last timed request
inline constexpr std::uint16_t kControllerBytes = 41; // 2: 40:8C and 40:8D after the last failing request
inline constexpr std::uint16_t kMode = 43;           // sub-test 02's read order, '1' to '3'
inline constexpr std::uint16_t kTestData = 44;       // sub-test 06's byte
inline constexpr std::uint16_t kDataWord = 45;       // 2: sub-tests 09 and 10, in the order typed
inline constexpr std::uint16_t kTypedCylinder = 47;  // word
inline constexpr std::uint16_t kTypedHead = 49;
inline constexpr std::uint16_t kPassAtInit = 50;     // word
inline constexpr std::uint16_t kOperations = 52;     // the random positions still to go
inline constexpr std::uint16_t kWriteData = 53;      // what the report shows of the last request
inline constexpr std::uint16_t kReadData = 54;
inline constexpr std::uint16_t kTablesSet = 55;      // the program's first entry has laid the tables below
inline constexpr std::uint16_t kPatterns = 56;       // 8 x 4: the cross-talk patterns, 3 bytes each
inline constexpr std::uint16_t kTypeTexts = 88;      // 2 x 5: "HDD  ", "H-RAM", "Non  "
inline constexpr std::uint16_t kPanelDigits = 98;    // 2 x 8: cylinder (4), head (2), sector (2) of each drive
inline constexpr std::uint16_t kDigits = 114;        // 5 characters: a decimal conversion
inline constexpr std::uint16_t kSavedCount = 119;    // the request as the failing-sector search found it
inline constexpr std::uint16_t kSavedSector = 120;
inline constexpr std::uint16_t kSavedLength = 121;   // word
inline constexpr std::uint16_t kSavedFunction = 123;
inline constexpr std::uint16_t kSavedBuffer = 124;   // word
inline constexpr std::uint16_t kHexDigits = 126;     // 4 characters: the controller bytes as hex
inline constexpr std::uint16_t kText = 130;          // one `ScreenRecord`, then an empty one that ends the list
inline constexpr std::uint16_t kTextMax = 80;
inline constexpr std::uint16_t kScreen = kText + 3 + kTextMax + 3; // 4096: the text screen under the dump
inline constexpr std::uint16_t kScreenBytes = 4096;
inline constexpr std::uint16_t kSize = kScreen + kScreenBytes;
} // namespace var

inline constexpr std::uint8_t kFirstDrive = 0x80, kSecondDrive = 0x81;
inline constexpr std::uint8_t kRead = 0x02, kWrite = 0x03, kReadLong = 0x0A, kWriteLong = 0x0B, kReset = 0x0D;
inline constexpr std::uint8_t kRecordNotFound = 0x04, kBadSector = 0x0A, kBadTrack = 0x0B, kEccError = 0x10,
                              kEccCorrected = 0x11, kOverrun = 0x08, kSenseFailed = 0xFF, kNotSensed = 0xF0,
                              kAccessTime = 0xEE, kCompareError = 0xFF;
inline constexpr std::uint16_t kSectorBytes = 512;
inline constexpr std::uint16_t kLongSectorBytes = 516;
// Sub-test 08's copy of the sector it writes over, in the read buffer past what a long sector takes.
inline constexpr std::uint16_t kSaveAreaOffset = 0x1000;

// The resume points of the module, by index into its definition's points.
enum Point : std::size_t {
    kPrepare,                     // the next position (or drive) of a sweep: its data laid out
    kWritePoint, kAfterWrite,     // a track's write, and where a retry record of it goes on
    kReadPoint, kAfterRead,       // its read and compare
    kNextPoint,                   // the next drive, then the next position
    kEccSearch, kEccDrive, kEccNext, // sub-test 08: the sector search, one drive's steps, the next drive
    kPointCount
};

using framework::module::Module;

// The module variables and the report fields, read as the sub-tests use them.
struct State : framework::module::ModuleVariables {
    using ModuleVariables::ModuleVariables;

    std::uint8_t drive() { return get(var::kDrive); }
    unsigned cylinder() { return word(var::kCylinder); }
    bool both() { return get(var::kSelection) == '0'; }
    // The drive a run starts with: (selection AND 0Fh) - 1 + 80h, anything but 0 or 1 taken as 0.
    std::uint8_t first_drive()
    {
        const unsigned n = (get(var::kSelection) & 0x0Fu) - 1u;
        return static_cast<std::uint8_t>(kFirstDrive + (n == 1 ? 1 : 0));
    }

    // The report of the current position (`report_hdd_status`): the drive, the head, the cylinder's low byte and
    // then its bits 8-9 above the sector, which is the failing one for 10h, 04h and FFh.
    framework::module::Report fields()
    {
        const std::uint8_t status = get(var::kStatus);
        const bool failing = status == kEccError || status == kRecordNotFound || status == kCompareError;
        const std::uint8_t sector = failing ? get(var::kFailingSector) : get(var::kSector);
        const unsigned c = cylinder();
        return {.unit = drive(),
                .address_high = get(var::kHead),
                .address_word = static_cast<std::uint16_t>((c & 0xFF) | (((c >> 8) & 3) << 6 | (sector & 0x3F)) << 8),
                .write_data = get(var::kWriteData),
                .read_data = get(var::kReadData)};
    }

};

} // namespace groups::harddisk
