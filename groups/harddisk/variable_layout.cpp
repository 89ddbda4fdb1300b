/*
 * Builds the table that describes the module's variable area to the frame: one row per variable
 * with its name, its offset and its length in bytes. Offsets come from the var constants, except
 * the record tail's, while nearly all lengths are written out here, so a variable that changes
 * width needs its row changed too.
 */
#include "groups/harddisk/variable_layout.h"

#include "groups/harddisk/harddisk_state.h"

namespace groups::harddisk {

// Each call builds a new vector, so a caller may keep or change its copy. The names are plain
// strings and do not follow when a constant is renamed.
std::vector<framework::module::ModuleVariable> variable_layout()
{
    // The eight rows before kRecordTail add up to 1 + 2 + 1 + 1 + 1 + 1 + 2 + 2 = 11 bytes, which
    // is the literal offset of that row; its length of 3 covers bytes 11 to 13. A field added to
    // or widened in that run would move the tail, and the literal would not follow by itself.
    return {
        {"kSelection", var::kSelection, 1},
        {"kCeCylinder", var::kCeCylinder, 2},
        {"kLastHead", var::kLastHead, 1},
        {"kSectors", var::kSectors, 1},
        {"kRetryCount", var::kRetryCount, 1},
        {"kSectorsCopy", var::kSectorsCopy, 1},
        {"kStartCylinder", var::kStartCylinder, 2},
        {"kLastCylinder", var::kLastCylinder, 2},
        // the record's last byte and the two bytes after it, copied with it
        {"kRecordTail", 11, 3},
        {"kDrive", var::kDrive, 1},
        {"kFunction", var::kFunction, 1},
        {"kCylinder", var::kCylinder, 2},
        {"kHead", var::kHead, 1},
        {"kSector", var::kSector, 1},
        {"kCount", var::kCount, 1},
        {"kBuffer", var::kBuffer, 2},
        {"kStatus", var::kStatus, 1},
        {"kFirstFailure", var::kFirstFailure, 1},
        {"kRetriesLeft", var::kRetriesLeft, 1},
        {"kFailingSector", var::kFailingSector, 1},
        {"kTransferred", var::kTransferred, 1},
        {"kDriveCount", var::kDriveCount, 1},
        {"kDriveDone", var::kDriveDone, 1},
        {"kPhase", var::kPhase, 1},
        {"kTransferLength", var::kTransferLength, 2},
        {"kBlockLength", var::kBlockLength, 2},
        {"kRandomAt", var::kRandomAt, 2},
        {"kRandomWord", var::kRandomWord, 2},
        {"kElapsed", var::kElapsed, 2},
        {"kControllerBytes", var::kControllerBytes, 2},
        {"kMode", var::kMode, 1},
        {"kTestData", var::kTestData, 1},
        {"kDataWord", var::kDataWord, 2},
        {"kTypedCylinder", var::kTypedCylinder, 2},
        {"kTypedHead", var::kTypedHead, 1},
        {"kPassAtInit", var::kPassAtInit, 2},
        {"kOperations", var::kOperations, 1},
        {"kWriteData", var::kWriteData, 1},
        {"kReadData", var::kReadData, 1},
        {"kTablesSet", var::kTablesSet, 1},
        {"kPatterns", var::kPatterns, 32},
        {"kTypeTexts", var::kTypeTexts, 10},
        {"kPanelDigits", var::kPanelDigits, 16},
        {"kDigits", var::kDigits, 5},
        {"kSavedCount", var::kSavedCount, 1},
        {"kSavedSector", var::kSavedSector, 1},
        {"kSavedLength", var::kSavedLength, 2},
        {"kSavedFunction", var::kSavedFunction, 1},
        {"kSavedBuffer", var::kSavedBuffer, 2},
        {"kHexDigits", var::kHexDigits, 4},
        // One record of at most kTextMax characters and the empty record that ends the list.
        {"kText", var::kText, 3 + var::kTextMax + 3},
        {"kScreen", var::kScreen, var::kScreenBytes},
    };
}

} // namespace groups::harddisk
