// COM FILE LOAD: the auxiliary programs started by file name from the program's own directory, the FDD
// UTILITIES menu and the driver starters.
#pragma once

namespace framework {
class ModelProgram;
class ImageBuilder;
struct ModelData;
}

namespace framework::comload {

// Entered by a jump (main-menu items 2, 4 and 7, the ITEM JUMP TABLE's auxiliary items); never returns.
[[noreturn]] void com_file_load(ModelProgram& p);
// The FDD UTILITIES menu; never returns.
[[noreturn]] void run_fdd_utilities(ModelProgram& p);

void place_texts(ImageBuilder& b, const ModelData& model);

} // namespace framework::comload
