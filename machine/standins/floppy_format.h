// LUSVAR.COM, the floppy format of the FDD UTILITIES: asks which drive (A or B), finds the size of the medium in
// it, formats every track through INT 13H (AH=05h, with the medium's parameter table behind INT 1EH) and writes
// the boot sector, both FATs and an empty root directory of a DOS FAT12 volume of that size. A track that does
// not format is kept out of every file (its clusters marked bad); one in the boot sector, FATs or root directory
// makes the diskette unusable. A progress line names each track as it goes.
#pragma once

#include <cstdint>

namespace machine::standins {

class Screen;

std::uint8_t run_floppy_format(Screen& screen);

} // namespace machine::standins
