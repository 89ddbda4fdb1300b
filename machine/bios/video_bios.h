// BIOS services: video.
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
