#include "framework/sysconfig/system_configuration.h"

namespace framework::sysconfig {

// The page is not in this build: the item comes back to TASK SELECT at once.
void show_system_configuration(ModelProgram&) {}
void place_texts(ImageBuilder&, const ModelData&) {}

} // namespace framework::sysconfig
