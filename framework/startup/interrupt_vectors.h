// The vectors the program takes over while it runs, with the private copies of the hard-disk parameter tables
// that INT 41H and 46H point at, and what the exit puts back.
#pragma once

#include <cstdint>

#include "machine/core/code_address.h"

namespace framework {
class ModelProgram;
}

namespace framework::startup {

// Step 6 of the start: saves and takes over the vectors, installs HDD PAR_TABLE, prepares the disks, sets the
// work segment, keeps the floppy mode and measures the processor speed.
void install_interrupt_vectors(ModelProgram& p);
// The exit's part: INT 15H (when saved), 1BH, 41H, 46H, 50H and 51H as the start found them.
void restore_interrupt_vectors(ModelProgram& p);
// 40:76h as the start found it.
void restore_fixed_disk_control(ModelProgram& p);

// A vector written into the table as two words that no interrupt may come between.
void write_vector(ModelProgram& p, std::uint8_t number, machine::CodeAddress at);

// The work segment into SYS_PARAMATER.
void set_work_segment(ModelProgram& p);

} // namespace framework::startup
