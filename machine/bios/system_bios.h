// BIOS services: system.
#pragma once

namespace machine {

class Bios;

class SystemBios {
public:
    explicit SystemBios(Bios& bios);

    // Lays out this area's vectors and data at the power-on start.
    void install();

private:
    Bios& bios_;
};

} // namespace machine
