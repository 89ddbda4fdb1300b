// The picture a graphics mode shows, scanned out of the adapter the way its display would see it: the CRT
// controller's line length, start address, scan lines and bank interleave, the memory (planes or the older
// adapter's RAM at B0000h/B8000h), the attribute palette and the DAC. Saved as an indexed-colour PNG whose palette
// is the DAC. Text modes have no picture.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "machine/devices/video.h"

namespace machine {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> dots;           // the DAC register of each dot, row by row
    std::array<Video::DacEntry, 256> palette; // the DAC as it was when the picture was taken

    std::uint8_t dot(int x, int y) const { return dots[static_cast<std::size_t>(y * width + x)]; }
    // 8 bits per component, as the PNG holds them.
    std::array<std::uint8_t, 3> rgb(int x, int y) const;
};

std::optional<Picture> take_picture(const Video& video, const Memory& memory);

// False in a text mode, or when the file cannot be written.
bool save_picture(const Video& video, const Memory& memory, const std::filesystem::path& path);

} // namespace machine
