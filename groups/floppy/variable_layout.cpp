/*
 * Describes the floppy module's variables as a table of name, offset and length in bytes, built
 * anew for the caller on each call. The offsets come from the var constants, so a variable that
 * moves needs no change here.
 */
#include "groups/floppy/variable_layout.h"

#include "groups/floppy/floppy_state.h"

namespace groups::floppy {

std::vector<framework::module::ModuleVariable> variable_layout()
{
    // Names and lengths are typed by hand and must follow a renamed or widened variable. A length
    // of 2 can mean two single bytes, one per drive: drive B's start track is at kStartTrack + 1.
    // The sum for kText counts 3 bytes beside the characters of its record and 3 for the empty
    // one, so a limit of 40 characters would take 3 + 40 + 3 = 46 bytes.
    return {
        {"kSelection", var::kSelection, 1},
        {"kLastTrack", var::kLastTrack, 1},
        {"kHeads", var::kHeads, 1},
        {"kSectors", var::kSectors, 1},
        {"kRetryCount", var::kRetryCount, 1},
        {"kDriveSectors", var::kDriveSectors, 2},
        {"kStartTrack", var::kStartTrack, 2},
        {"kEndTrack", var::kEndTrack, 2},
        {"kSectors2hd", var::kSectors2hd, 2},
        {"kMediaType", var::kMediaType, 2},
        {"kDrive", var::kDrive, 1},
        {"kFunction", var::kFunction, 1},
        {"kTrack", var::kTrack, 1},
        {"kHead", var::kHead, 1},
        {"kSector", var::kSector, 1},
        {"kCount", var::kCount, 1},
        {"kBuffer", var::kBuffer, 2},
        {"kStatus", var::kStatus, 1},
        {"kFirstFailure", var::kFirstFailure, 1},
        {"kDone", var::kDone, 2},
        {"kRandomAt", var::kRandomAt, 2},
        {"kRandomWord", var::kRandomWord, 2},
        {"kTestData", var::kTestData, 1},
        {"kTypedTrack", var::kTypedTrack, 1},
        {"kTypedHead", var::kTypedHead, 1},
        {"kOperations", var::kOperations, 1},
        {"kBlockLength", var::kBlockLength, 2},
        {"kTransferLength", var::kTransferLength, 2},
        {"kSavedTable", var::kSavedTable, 4},
        {"kSavedSectors", var::kSavedSectors, 1},
        {"kSavedGap", var::kSavedGap, 1},
        {"kFormatGap", var::kFormatGap, 1},
        {"kEndOfDrive", var::kEndOfDrive, 1},
        {"kDriveSpt", var::kDriveSpt, 1},
        {"kFailingSector", var::kFailingSector, 1},
        {"kChangeWaits", var::kChangeWaits, 1},
        {"kTries", var::kTries, 1},
        {"kRuns", var::kRuns, 1},
        {"kStepCode", var::kStepCode, 1},
        {"kCmos3e", var::kCmos3e, 1},
        {"kDigits", var::kDigits, 5},
        {"kResultBytes", var::kResultBytes, 7},
        // One record of at most kTextMax characters and the empty record that ends the list.
        {"kText", var::kText, 3 + var::kTextMax + 3},
    };
}

} // namespace groups::floppy
