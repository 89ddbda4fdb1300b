#include "framework/comload/com_file_load.h"

#include "framework/program/model_program.h"

namespace framework::comload {

// The auxiliary programs are not started in this build: every item comes back to TASK SELECT.
void com_file_load(ModelProgram& p) { p.jump(Routine::TaskSelect); }
void run_fdd_utilities(ModelProgram& p) { p.jump(Routine::TaskSelect); }
void place_texts(ImageBuilder&, const ModelData&) {}

} // namespace framework::comload
