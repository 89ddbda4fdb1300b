// The main loop: the start of every run by the run mode in force.
#pragma once

namespace framework {
class ModelProgram;
class ImageBuilder;
}

namespace factory {

// The main loop's texts in the image.
void place_texts(framework::ImageBuilder& b);

[[noreturn]] void run_main_loop(framework::ModelProgram& p);

} // namespace factory
