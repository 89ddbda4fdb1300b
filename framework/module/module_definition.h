// A test group module as a model program carries it: the frame's handler enters it, copies its `UnitRecord`
// bytes into its variables, presets its resume points and jumps through its sub-test table.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace framework::module {

class Module;
using Step = std::function<void(Module&)>;

// A module variable as the module's code names it: where it lies in the variables and how many bytes it takes.
struct ModuleVariable {
    std::string name;
    std::uint16_t offset = 0;
    std::uint16_t size = 1;
};

struct ModuleDefinition {
    std::uint8_t group = 0;
    // `UnitRecord` bytes the init copies to the start of the module variables (0: none).
    std::uint8_t unit_bytes = 0;
    // The module variables in the image, the copy included: the loop state that survives the entries'
    // stack resets lives here.
    std::uint16_t variable_bytes = 64;
    // Their layout, checked when the module is laid: no two overlap, none runs past `variable_bytes`.
    std::vector<ModuleVariable> variables{};
    // CONTINUE and RETRY preset to the normal-end stub, so a sub-test that sets neither ends normally after an
    // error (generation 4).
    bool preset_normal_end = true;
    // The error stub first converts the report into the status fields (the disk modules'), so the error line's
    // fields and the log record name the failing request rather than the last position reported.
    bool stub_refreshes_status = false;
    Step prepare{}; // before the init (interrupt, NMI and latch handling)
    Step init{};    // after the copy
    // Sub-test n at n - 1; an empty entry, or a number past the table, ends normally.
    std::vector<Step> subtests{};
    // The group's own normal end, when it has clean-up to do before the framework's (an unmasked NMI, reset
    // latches); the entries above that end normally go through it too.
    Step normal_end{};
    // Points a sub-test registers as its CONTINUE or RETRY address, by index.
    std::vector<Step> points{};
    // Bytes of the module's code stretch beyond its entries (a module that draws pseudo-random values from its
    // own code reads them here).
    std::uint16_t code_bytes = 0;
};

} // namespace framework::module
