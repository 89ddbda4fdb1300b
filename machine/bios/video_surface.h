// The dots of a graphics mode as the video BIOS's own drawing reaches them: the planes directly (the BIOS leaves
// the program's graphics controller settings alone), the older adapter's RAM at B8000h through the program path.
// Characters are drawn and recognised with the BIOS's shapes (video_font.h).
#pragma once

#include <cstdint>

#include "machine/bios/video_modes.h"

namespace machine {

class Core;
class Video;

class VideoSurface {
public:
    VideoSurface(Core& core, Video& video, const video_modes::Mode& mode, int page);

    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < mode_.width && y < mode_.height; }
    std::uint8_t dot(int x, int y);
    // Bit 7 of `colour` combines by exclusive or, except in the 256-colour modes, where the whole byte is the colour.
    void set_dot(int x, int y, std::uint8_t colour);

    // A character cell: the shape's dots in `colour`, the rest in colour 0 (or left as they are when drawn by
    // exclusive or).
    void draw_char(int row, int column, std::uint8_t code, std::uint8_t colour);
    // The code whose shape the cell shows (any non-zero dot counts as set), 0 when none matches.
    std::uint8_t read_char(int row, int column);
    void copy_cells(int to_row, int from_row, int left, int right);
    void fill_cells(int row, int left, int right, std::uint8_t colour);

private:
    bool exclusive(std::uint8_t colour) const;
    void put(int x, int y, std::uint8_t colour, bool exclusive_or);

    Core& core_;
    Video& video_;
    const video_modes::Mode& mode_;
    std::uint32_t page_offset_;
};

} // namespace machine
