#include "framework/media/media_questions.h"

namespace framework::media {

// The media questions come with the media detection: until then the record's media types stand as built.
void ask_media_types(ModelProgram&) {}
void ask_2hd_media_mode(ModelProgram&) {}

} // namespace framework::media
