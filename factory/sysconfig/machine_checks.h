// The checks of the System Configuration Test that read the machine without the operator: memory, floppy drive
// count, hard disks, display type, the clock's date. Each fills its result line and says whether it passed
// (the hard-disk line counts its three fields).
#pragma once

#include <cstdint>

namespace framework {
class ModelProgram;
}

namespace factory {

struct BoardConfig;

// INT 13H AH=08h for drive 80h: the low nibble of DL, 0 when the call fails.
std::uint8_t count_hard_disks(framework::ModelProgram& p);

bool check_memory_size(framework::ModelProgram& p, const BoardConfig& board);
bool check_floppy_count(framework::ModelProgram& p, const BoardConfig& board);
// The NG fields of the line (Drive(s), Read, Size), 0 when it passed.
unsigned check_hard_disk(framework::ModelProgram& p, const BoardConfig& board, std::uint8_t drives);
// The panel type and the VRAM size bit: the NG fields (0 to 2).
unsigned check_display_type(framework::ModelProgram& p, const BoardConfig& board);
// OK only on 1 January of the year after `year` (BCD).
bool check_timer(framework::ModelProgram& p, std::uint8_t year);

// The size classes of the hard-disk line: the raw size in MB rounded down to tens, then into the class it lies in.
unsigned hard_disk_size_mb(std::uint16_t cylinders, std::uint8_t heads, std::uint8_t sectors);

} // namespace factory
