// The run mode from the command tail (or from a board's own file name) and the header adapted to it: the
// per-mode selection of the TEST LOOP and ERROR STOP defaults, floppy tracks and item list, the PCB board, the
// line-test hours and skip flags, and the model name and version in the titles.
#pragma once

#include <cstdint>

namespace framework {
class ModelProgram;
}

namespace framework::startup {

void setup_mode_parameters(ModelProgram& p);

// Board n (1 to 8) in place of the PCB list: `items` of its list and its count, noted in "PCB2nd=".
void select_pcb_board(ModelProgram& p, std::uint8_t board, std::uint8_t items);

} // namespace framework::startup
