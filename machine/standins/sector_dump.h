// NOSVREL.COM, the floppy dump of the FDD UTILITIES: asks for a drive, then for a cylinder, head and sector of
// the medium there, reads that sector through INT 13H and shows its 512 bytes in hex, 32 to a row. The cursor
// keys (and PgDn / PgUp) step to the next or the previous sector of the medium, round its end; Enter asks for
// another address; Esc ends. An empty address ends as well.
#pragma once

#include <cstdint>

namespace machine::standins {

class Screen;

std::uint8_t run_sector_dump(Screen& screen);

} // namespace machine::standins
