// The stand-ins the older-framework program starts by file name:
//
//   KBD, EXP, CACHE, SCSI, CRT17 (.OVL)  test overlays in image form. No test of theirs is made here: each takes
//       the TestRecord through INT 50H AH=03h, reports one error with status 00h and the detail "NOT AVAILABLE"
//       through AH=00h (again while the operator answers retry), and ends with exit code 1, so no item passes.
//   ZEMBROL (.OVL)  the hard disk format, under the name the disk utilities open it by.
//   ULVMOR, OPT (.EXE)  child programs: they name themselves and their command tail, wait for a key and end
//       with exit code 0.
#pragma once

#include <functional>
#include <string>

namespace machine {
class ProgramRegistry;
}

namespace machine::standins {

void add_older_standins(ProgramRegistry& registry);

} // namespace machine::standins
