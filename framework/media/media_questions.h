// The floppy media questions of the floppy group's options.
#pragma once

namespace framework {
class ModelProgram;
class ImageBuilder;
struct ModelData;
}

namespace framework::media {

// The media type of each selected drive, asked of the operator.
void ask_media_types(ModelProgram& p);
// Whether 2HD media run in the 1.44 MB mode, where the machine offers the choice.
void ask_2hd_media_mode(ModelProgram& p);
// The medium in each drive found by trial reads; the types and sectors per track into the FDD record.
void detect_floppy_media(ModelProgram& p);

// The media questions and the result records in the image.
void place_texts(ImageBuilder& b, const ModelData& model);

} // namespace framework::media
