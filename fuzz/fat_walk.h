// What DOS does with a volume it finds on a disk, for the fuzz targets of disk structures: mount it, list every
// directory by find first / next, open and read every file, then write a little (a file and a directory).
#pragma once

#include "machine/dos/block_device.h"

namespace fuzz {

void walk_volume(machine::BlockDevice& device);

} // namespace fuzz
