// The program's own directory, from the program path MS-DOS puts behind the environment strings, so that
// auxiliary programs are started from where the program itself was started.
#pragma once

#include <cstdint>

namespace framework {
class ModelProgram;
}

namespace framework::startup {

// Reads the environment of the PSP at `psp` (the data segment at entry) into the path buffer. A reported search
// that fails ends the program with its message; a quiet one leaves the path buffer empty.
void find_own_directory(ModelProgram& p, std::uint16_t psp);

} // namespace framework::startup
