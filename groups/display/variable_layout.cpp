/*
 * Builds the table that describes the display module's variables, one entry for each, with its
 * name as text, the constant the sub-tests use to reach it and its length in bytes. It reads and
 * changes no variable itself.
 */
#include "groups/display/variable_layout.h"

#include "groups/display/display_state.h"

namespace groups::display {

// Lengths must agree with how the sub-tests use a variable: those reached with get and put, such
// as kStep or kPressRow, take 1 byte, and those reached with word and put_word, such as kPattern
// or kErrorOffset, take 2. A changed width therefore has to be changed here as well.
std::vector<framework::module::ModuleVariable> variable_layout()
{
    return {
        {"kStep", var::kStep, 1},
        {"kPlane", var::kPlane, 1},
        {"kPlaneMask", var::kPlaneMask, 1},
        {"kBank", var::kBank, 1},
        {"kBankLimit", var::kBankLimit, 1},
        {"kSizeBit", var::kSizeBit, 1},
        {"kSavedDisplayState", var::kSavedDisplayState, 1},
        {"kVramPart", var::kVramPart, 1},
        {"kPattern", var::kPattern, 2},
        {"kErrorSegment", var::kErrorSegment, 2},
        {"kErrorOffset", var::kErrorOffset, 2},
        {"kErrorRemaining", var::kErrorRemaining, 2},
        {"kErrorExpected", var::kErrorExpected, 2},
        {"kGraphicsModeChar", var::kGraphicsModeChar, 1},
        {"kSavedSequencer05", var::kSavedSequencer05, 1},
        {"kDotFirstRow", var::kDotFirstRow, 2},
        {"kDotEndRow", var::kDotEndRow, 2},
        {"kLatchCount", var::kLatchCount, 2},
        {"kLatchErrorCount", var::kLatchErrorCount, 2},
        {"kKbcStateByte", var::kKbcStateByte, 1},
        {"kDacValue", var::kDacValue, 1},
        {"kPressRow", var::kPressRow, 1},
        {"kSavedSpeedRegister", var::kSavedSpeedRegister, 1},
        {"kChanged", var::kChanged, 1},
        {"kSequenceIndex", var::kSequenceIndex, 1},
        {"kDigits", var::kDigits, 5},
        {"kDisplayType", var::kDisplayType, 1},
        {"kSwitchSetting", var::kSwitchSetting, 1},
        {"kSvgaPhase", var::kSvgaPhase, 1},
        {"kSavedIndicators", var::kSavedIndicators, 1},
        {"kKeyIndex", var::kKeyIndex, 1},
        {"kPalette", var::kPalette, 16},
        // One record of at most kTextMax characters and the empty record that ends the list.
        {"kText", var::kText, 3 + var::kTextMax + 3},
    };
}

} // namespace groups::display
