// DISK UTILITIES: the format, copy and hard disk format overlays, and the head cleaning the program does itself.
#pragma once

namespace olderframework {
class OldProgram;
}

namespace olderframework::loader {

void run_disk_utilities(OldProgram& p);
void run_head_cleaning(OldProgram& p);

} // namespace olderframework::loader
