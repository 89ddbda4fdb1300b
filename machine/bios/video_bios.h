// BIOS services: video (INT 10H). The standard functions of a VGA-class BIOS that the programs call (mode set,
// cursor, pages, scrolling, characters and dots, teletype, palette and DAC, character generator, adapter
// information, write string, display combination) and the maker's functions (AH=70h-74h, 82h, 85h, AX=5F50h/51h)
// answered from the profile's [video] keys. The BIOS keeps its state in the data area (40:49-40:66, 40:84-40:89)
// and in the adapter's registers; the power-on start installs the vector and sets mode 3 (mode 7 on a monochrome
// display).
#pragma once

namespace machine {

class Bios;

class VideoBios {
public:
    explicit VideoBios(Bios& bios);

    // Lays out this area's vectors and data at the power-on start.
    void install();

private:
    Bios& bios_;
};

} // namespace machine
