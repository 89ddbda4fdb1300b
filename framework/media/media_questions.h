// The floppy media: the operator's media questions of the floppy group's options, with the detection and the
// texts they share.
#pragma once

#include "framework/media/media_detection.h"
#include "framework/media/media_texts.h"

namespace framework::media {

// The media type of each selected drive, asked of the operator; a 2HD answer takes the sectors per track the
// BIOS gives for the drive.
void ask_media_types(ModelProgram& p);
// For drive 1's 2HD medium: 1.20 MB or 1.44 MB, as the parameter set (the drive mode is left as it is).
void ask_2hd_media_mode(ModelProgram& p);

} // namespace framework::media
