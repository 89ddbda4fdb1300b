// BIOS services: keyboard.
#pragma once

namespace machine {

class Bios;

class KeyboardBios {
public:
    explicit KeyboardBios(Bios& bios);

    // Lays out this area's vectors and data at the power-on start.
    void install();

private:
    Bios& bios_;
};

} // namespace machine
