// The ROM's setup program, as far as the diagnostics need it: both entries (the far pointer at F000:E020 and the
// direct entry F000:E05E) show one screen and return to the caller when Esc is pressed.
#pragma once

namespace machine {

class Bios;

void install_setup_program(Bios& bios);

} // namespace machine
