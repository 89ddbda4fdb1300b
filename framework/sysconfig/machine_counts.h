// The figures of the SYSTEM CONFIGURATION page that come from the BIOS, the CMOS and the board: memory sizes,
// the equipment word's counts, the hard disks, and a few boards' own switches and slots.
#pragma once

#include <cstdint>

namespace framework {
class ModelProgram;
}

namespace framework::sysconfig {

std::uint16_t base_memory_kb(ModelProgram& p); // INT 12H
std::uint16_t equipment_word(ModelProgram& p); // INT 11H

// By the equipment word: 1 or 2 floppy drives (bit 6 only: four drives still show 2), serial ports (bits 9-11),
// parallel ports (bits 14-15), the coprocessor (bit 1).
std::uint8_t floppy_drives(std::uint16_t equipment);
std::uint8_t serial_ports(std::uint16_t equipment);
std::uint8_t parallel_ports(std::uint16_t equipment);
std::uint8_t coprocessor(std::uint16_t equipment);

// KB above 1 MB from CMOS registers 31h (high byte) and 30h (low byte); the CMOS index is left at 30h.
std::uint16_t read_extended_memory_size(ModelProgram& p);
// MB from INT 15H AX=E801h: AX / 1024 + BX / 16.
std::uint16_t read_extended_memory_mb(ModelProgram& p);

// INT 13H AH=08h DL=80h: DL AND 0Fh when AH is 0, else 0; also kept in the variables.
std::uint8_t get_hard_disk_count(ModelProgram& p);

// The rotary switch's position: the high nibble of port 8201h, read while system register ACh has bit 6 set.
std::uint8_t read_rotary_switch(ModelProgram& p);
// The PCMCIA slots the maker's information block names (its byte 19h, read at start); 0 counts as 1.
std::uint8_t pcmcia_slots(ModelProgram& p);

} // namespace framework::sysconfig
