#include "machine/bios/printer_bios.h"

#include "machine/bios/bios.h"

namespace machine {

PrinterBios::PrinterBios(Bios& bios) : bios_(bios) {}

void PrinterBios::install() {}

} // namespace machine
