// The SYSTEM CONFIGURATION page and the firmware readers behind it.
#pragma once

namespace framework {
class ModelProgram;
class ImageBuilder;
struct ModelData;
}

namespace framework::sysconfig {

// Main-menu item 8: the page, then a line input of 0 characters; returns.
void show_system_configuration(ModelProgram& p);

void place_texts(ImageBuilder& b, const ModelData& model);

} // namespace framework::sysconfig
