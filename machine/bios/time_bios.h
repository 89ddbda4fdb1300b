// BIOS services: time.
#pragma once

namespace machine {

class Bios;

class TimeBios {
public:
    explicit TimeBios(Bios& bios);

    // Lays out this area's vectors and data at the power-on start.
    void install();

private:
    Bios& bios_;
};

} // namespace machine
