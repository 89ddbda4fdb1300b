// LOG UTILITIES: the error log page by page, cleared, printed, read from and written to the floppy.
#pragma once

namespace olderframework {
class OldProgram;
}

namespace olderframework::errorlog {

void run_log_utilities(OldProgram& p);

} // namespace olderframework::errorlog
