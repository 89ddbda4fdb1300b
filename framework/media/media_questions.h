// The floppy media questions of the floppy group's options.
#pragma once

namespace framework {
class ModelProgram;
}

namespace framework::media {

// The media type of each selected drive, asked of the operator.
void ask_media_types(ModelProgram& p);
// Whether 2HD media run in the 1.44 MB mode, where the machine offers the choice.
void ask_2hd_media_mode(ModelProgram& p);

} // namespace framework::media
