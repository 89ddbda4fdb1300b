#include "machine/bios/time_bios.h"

#include "machine/bios/bios.h"

namespace machine {

TimeBios::TimeBios(Bios& bios) : bios_(bios) {}

void TimeBios::install() {}

} // namespace machine
