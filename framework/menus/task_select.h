// TASK SELECT (the main menu), TEST SELECT (the test group menu) and the SETUP item.
#pragma once

#include "framework/model/screen_record.h"

namespace framework {
class ModelProgram;
class ImageBuilder;
struct ModelData;
}

namespace framework::menus {

[[noreturn]] void run_task_select(ModelProgram& p);
[[noreturn]] void run_test_select(ModelProgram& p);
// Far call into the system BIOS setup program; returns when it does.
void run_rom_setup(ModelProgram& p);

// The title and version lines every menu screen opens with.
RecordList title_lines(const ModelData& model);

// The menus' texts in the image.
void place_texts(ImageBuilder& b, const ModelData& model);

} // namespace framework::menus
