// The start-up of a model program and its way back to MS-DOS.
#pragma once

#include "machine/core/registers.h"

namespace framework {
class ModelProgram;
class ImageBuilder;
struct ModelData;
}

namespace framework::startup {

// The program entry: DS = ES = the PSP. Runs the start-up sequence and enters the main loop.
[[noreturn]] void program_entry(ModelProgram& p, machine::Registers& entry);
// Puts back what the start-up changed and returns to MS-DOS.
[[noreturn]] void exit_to_dos(ModelProgram& p);

// The start-up's texts in the image.
void place_texts(ImageBuilder& b, const ModelData& model);

} // namespace framework::startup
