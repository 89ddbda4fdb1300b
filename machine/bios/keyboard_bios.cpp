#include "machine/bios/keyboard_bios.h"

#include "machine/bios/bios.h"

namespace machine {

KeyboardBios::KeyboardBios(Bios& bios) : bios_(bios) {}

void KeyboardBios::install() {}

} // namespace machine
