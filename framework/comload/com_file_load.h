// COM FILE LOAD: the auxiliary programs started by file name from the program's own directory, the FDD
// UTILITIES menu and the driver starters (driver_starters.h).
#pragma once

namespace framework {
class ModelProgram;
class ImageBuilder;
struct ModelData;
}

namespace framework::comload {

// Entered by a jump (main-menu items 2, 4 and 7, the ITEM JUMP TABLE's auxiliary items); never returns. The
// caller's task item, group and sub-test choose the program, or the FDD UTILITIES menu.
[[noreturn]] void com_file_load(ModelProgram& p);
// The FDD UTILITIES menu (menu level FFh); never returns.
[[noreturn]] void run_fdd_utilities(ModelProgram& p);
// The entry kept in vars::kAuxiliaryIndex started, then the way back the program's form gives its caller.
[[noreturn]] void start_and_go_back(ModelProgram& p);

void place_texts(ImageBuilder& b, const ModelData& model);

} // namespace framework::comload
