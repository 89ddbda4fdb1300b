// The PUBLIC INFORMATION TABLE of the programs with a 17th screen service (AH=10h): a labelled block of 14
// bytes, zero as built, that auxiliary programs fill through the service. Nothing inside the program calls it.
#pragma once

#include "machine/core/registers.h"

namespace framework {
class ModelProgram;
class ImageBuilder;
struct ModelData;
}

namespace framework::screen {

inline constexpr std::uint16_t kPublicInfoSize = 14;

// The label and the table, for a program with the service; its offset goes into the variable that names it, so
// the variables block must be laid already.
void place_texts(ImageBuilder& b, const ModelData& model);

// AH=10h: the 14 bytes at DS:BX into the table (written through ES).
void scr_set_public_info(ModelProgram& p, const machine::Registers& r);

} // namespace framework::screen
