#include "framework/media/media_questions.h"

namespace framework::media {

// The media questions come with the media detection: until then the record's media types stand as built.
void ask_media_types(ModelProgram&) {}
void ask_2hd_media_mode(ModelProgram&) {}
void detect_floppy_media(ModelProgram&) {}
void place_texts(ImageBuilder&, const ModelData&) {}

} // namespace framework::media
