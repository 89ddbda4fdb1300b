#include "machine/bios/system_bios.h"

#include "machine/bios/bios.h"

namespace machine {

SystemBios::SystemBios(Bios& bios) : bios_(bios) {}

void SystemBios::install() {}

} // namespace machine
