// The disk steps of the start-up and the exit: the diskette reset, the maker's floppy mode, the first hard
// disk's initialisation and the hard-disk count.
#pragma once

namespace framework {
class ModelProgram;
}

namespace framework::startup {

// INT 13H AX=0000h, DL=0.
void reset_diskettes(ModelProgram& p);
// INT 13H AH=09h, DL=80h: the drive parameters from the tables INT 41H and 46H point at now.
void initialise_first_hard_disk(ModelProgram& p);
// INT 13H AX=70FFh: the floppy mode as the machine has it, kept for the exit.
void save_floppy_mode(ModelProgram& p);
// INT 13H AH=70h with the kept mode.
void restore_floppy_mode(ModelProgram& p);
// The fixed disks into SYS_PARAMATER's count: DL of INT 13H AH=08h, checked against each drive's type.
void count_hard_disks(ModelProgram& p);

} // namespace framework::startup
