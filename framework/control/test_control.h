// TEST CONTROL: walks the item list and jumps for each item through the ITEM JUMP TABLE into its group's module
// (GOTO TEST PAGE), with the address of the group's `UnitRecord`.
#pragma once

#include <cstdint>

namespace framework {
class ModelProgram;
}

namespace framework::control {

// From the first item (`from_first`) or from the current index (the normal entry's next item).
[[noreturn]] void run_test_control(ModelProgram& p, bool from_first);
// The 13 report bytes of SYS_PARAMATER (+03h to +0Fh) := 0.
void clear_report_fields(ModelProgram& p);
// The running group's `UnitRecord` (0 above group 8), as GOTO TEST PAGE handed it.
std::uint16_t unit_record(ModelProgram& p);

} // namespace framework::control
