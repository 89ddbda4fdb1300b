// Drives C and D: the DOS partition of each hard disk the machine has, found through its partition table at each
// boot, as DOS finds it. A disk with no DOS partition (a blank image) gets no drive letter.
#pragma once

#include "machine/dos/dos_boot.h"

namespace machine {

class AtaController;

namespace dos {

DosBootSetup hard_disk_drives(AtaController& ata);

} // namespace dos
} // namespace machine
