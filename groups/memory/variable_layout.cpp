/*
 * Lists the group's work variables as rows of name, position and length in bytes, so that code
 * without the var constants can find each one by name. Positions come from the same constants the
 * sub-tests pass to word, put_word, get and put, so moving a variable there moves its row too,
 * while most lengths are literals kept by hand.
 */
#include "groups/memory/variable_layout.h"

#include "groups/memory/memory_state.h"

namespace groups::memory {

std::vector<framework::module::ModuleVariable> variable_layout()
{
    // A length has to follow the accessor used on the variable: kSegment goes through put_word and
    // takes 2, kPatternIndex goes through put and takes 1. The two save buffers take 256 because
    // test_block copies a whole block of kBlockBytes into one of them; a larger block needs both
    // rows and the space behind them enlarged.
    return {
        {"kStartSegment", var::kStartSegment, 2},
        {"kEndLimit", var::kEndLimit, 2},
        {"kParityCheck", var::kParityCheck, 1},
        {"kEndSegment", var::kEndSegment, 2},
        {"kEndRemainder", var::kEndRemainder, 2},
        {"kOffset", var::kOffset, 2},
        {"kPattern", var::kPattern, 2},
        {"kAddressPhase", var::kAddressPhase, 1},
        {"kSavedPort61", var::kSavedPort61, 1},
        {"kErrorSegment", var::kErrorSegment, 2},
        {"kSegment", var::kSegment, 2},
        {"kPatternIndex", var::kPatternIndex, 1},
        {"kPmBlock", var::kPmBlock, 2},
        {"kPmEndBlock", var::kPmEndBlock, 2},
        {"kPmStartBlock", var::kPmStartBlock, 2},
        {"kPmPhase", var::kPmPhase, 1},
        {"kPmErrorKind", var::kPmErrorKind, 1},
        {"kPmPattern", var::kPmPattern, 2},
        {"kPmErrorSegment", var::kPmErrorSegment, 2},
        {"kPmErrorOffset", var::kPmErrorOffset, 2},
        {"kPmErrorExpected", var::kPmErrorExpected, 2},
        {"kPmErrorRead", var::kPmErrorRead, 2},
        {"kSavedPicMasks", var::kSavedPicMasks, 2},
        {"kModuleSizeAnswer", var::kModuleSizeAnswer, 1},
        {"kBaseSizeAnswer", var::kBaseSizeAnswer, 1},
        {"kPmWindowState", var::kPmWindowState, 1},
        {"kSavedCacheRegister", var::kSavedCacheRegister, 1},
        {"kCacheOnCount", var::kCacheOnCount, 2},
        {"kCacheOffCount", var::kCacheOffCount, 2},
        {"kSavedCr0", var::kSavedCr0, 4},
        {"kCacheMoved", var::kCacheMoved, 1},
        {"kDigits", var::kDigits, 5},
        // One record of at most kTextMax characters and the empty record that ends the list.
        {"kText", var::kText, 3 + var::kTextMax + 3},
        {"kGdt", var::kGdt, var::kGdtBytes},
        {"kCacheSwitched", var::kCacheSwitched, 1},
        {"kL2BridgeLocation", var::kL2BridgeLocation, 2},
        {"kSavedL2Control", var::kSavedL2Control, 4},
        {"kSaveLower", var::kSaveLower, 256},
        {"kSaveUpper", var::kSaveUpper, 256},
    };
}

} // namespace groups::memory
