// The frame's side of the group modules: their place in the image, their code mapped, the handler that enters
// them from GOTO TEST PAGE.
#pragma once

namespace framework {
class ModelProgram;
class ImageBuilder;
struct ModelData;
}

namespace framework::module {

// Each module's code stretch in image order; the ITEM JUMP TABLE entries of its group lead to its handler.
void place_modules(ImageBuilder& b, const ModelData& model);
void map_modules(ModelProgram& p);

} // namespace framework::module
