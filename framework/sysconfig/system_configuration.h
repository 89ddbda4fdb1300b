// Main-menu item 8, the SYSTEM CONFIGURATION page: the firmware versions, memory, drives, adapters, coprocessor
// and CPU clock of the machine, each read and written into its record before the page is drawn.
#pragma once

namespace framework {
class ModelProgram;
class ImageBuilder;
struct ModelData;
}

namespace framework::sysconfig {

struct ConfigurationPage;

// The page, then a line input of 0 characters (Enter ends it, other keys do nothing); returns.
void show_system_configuration(ModelProgram& p);
// The same with the page of `form` (the form the image was laid with).
void show_system_configuration(ModelProgram& p, const ConfigurationPage& form);

void place_texts(ImageBuilder& b, const ModelData& model);

} // namespace framework::sysconfig
