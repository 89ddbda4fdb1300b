/*
 * Describes the group's module variables as a table of name, position and size in bytes, taking
 * positions from `var` and the register copies' sizes from the arrays that drive the saving.
 */
#include "groups/expansion/variable_layout.h"

#include "groups/expansion/expansion_state.h"

namespace groups::expansion {

std::vector<framework::module::ModuleVariable> variable_layout()
{
    // Sizes must match the use in the steps: kKept05 has one byte per slot, each slot copy 22
    // bytes, the maker's copy 4, and the resume addresses are 16-bit words.
    return {
        {"kSlotAnswer", var::kSlotAnswer, 1},
        {"kSlot", var::kSlot, 1},
        {"kBoth", var::kBoth, 1},
        {"kStep", var::kStep, 1},
        {"kIndex", var::kIndex, 1},
        {"kKept05", var::kKept05, 2},
        {"kSaved", var::kSaved, 1},
        {"kMakerSaved", var::kMakerSaved, 1},
        {"kSavedMaker", var::kSavedMaker, kSavedMakerRegisters.size()},
        {"kSavedSlot0", var::kSavedSlot0, kSavedRegisters.size()},
        {"kSavedSlot1", var::kSavedSlot1, kSavedRegisters.size()},
        {"kGood", var::kGood, 2},
        {"kBad", var::kBad, 2},
        {"kSavedContinue", var::kSavedContinue, 2},
        {"kSavedRetry", var::kSavedRetry, 2},
        {"kWindowOffset", var::kWindowOffset, 2},
        {"kPowered", var::kPowered, 1},
        {"kHandle", var::kHandle, 2},
        {"kFileName", var::kFileName, var::kFileNameMax},
        // One record of at most kTextMax characters and the empty record that ends the list.
        {"kText", var::kText, 3 + var::kTextMax + 3},
    };
}

} // namespace groups::expansion
