// The floppy media detection run before floppy work and after a media change: five tries per drive, from 2HD
// down to 2D, each setting the media code and reading one sector; the media type found goes into the FDD
// UnitRecord with the media code and sectors per track derived from it.
#pragma once

#include <cstdint>

namespace olderframework {
class OldProgram;
}

namespace olderframework::media {

// `quiet`: no line, no error window (the floppy log's and the heat run's call).
void detect_floppy_media(OldProgram& p, bool quiet);
// The media code and sectors per track of a drive for media type 1 (2D), 2 (2DD) or 3 (2HD), stored.
void derive_media(OldProgram& p, int drive);

} // namespace olderframework::media
