#include "machine/bios/video_bios.h"

#include "machine/bios/bios.h"

namespace machine {

VideoBios::VideoBios(Bios& bios) : bios_(bios) {}

void VideoBios::install() {}

} // namespace machine
