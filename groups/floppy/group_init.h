// The FLOPPY DISK TEST's group init, run on every entry of the module (every item and every pass): the record
// copy adjusted to the media types, the disk change of a swapped medium waited out, the retry count handed to
// the frame and the geometry shown.
#pragma once

#include "groups/floppy/floppy_state.h"
#include "groups/floppy/floppy_variant.h"

namespace groups::floppy {

void init_floppy_group(Module& m, const FloppyVariant& v);

} // namespace groups::floppy
