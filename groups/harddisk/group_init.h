// The HARD DISK TEST's group init, run on every entry of the module (every item and every pass), and the
// set-up every sub-test starts with: the drive chosen, its geometry from the BIOS, the drive-type box.
#pragma once

#include "groups/harddisk/harddisk_state.h"
#include "groups/harddisk/harddisk_variant.h"

namespace groups::harddisk {

// `init_hard_disk_group`: the first position, the pseudo-random source from its start, the retry count handed
// to the frame, the failing sector cleared; the tables the program keeps laid on its first entry. With no
// hard disk the line test and the running test end the group here, normally.
void init_hard_disk_group(Module& m, const HardDiskVariant& v);
// The sub-test set-up: the first drive of the selection, the geometry the BIOS reports for it (and, in the
// forms with the box, for both drives), the record's geometry and the request's count and length.
void set_up_drive(Module& m, const HardDiskVariant& v);

} // namespace groups::harddisk
