// BIOS services: printer.
#pragma once

namespace machine {

class Bios;

class PrinterBios {
public:
    explicit PrinterBios(Bios& bios);

    // Lays out this area's vectors and data at the power-on start.
    void install();

private:
    Bios& bios_;
};

} // namespace machine
