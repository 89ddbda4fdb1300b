// What a line-test function does once it is chosen or resumed: the configuration test, the pointing-device and
// sound items through COM FILE LOAD, and the counted and timed runs of the header's lists.
#pragma once

#include <cstdint>

namespace framework {
class ModelProgram;
}

namespace factory {

struct FactoryForm;

// The function stored in the `LogHeader` (chosen by its key, or found on the floppy: `resumed`), from the start
// of the run's clock on. Never returns.
[[noreturn]] void start_line_function(framework::ModelProgram& p, const FactoryForm& form, bool resumed);

} // namespace factory
