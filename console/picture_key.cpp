#include "console/picture_key.h"

#include <cstdio>

#include "machine/assembly/machine.h"
#include "machine/core/message_text.h"
#include "machine/devices/video.h"
#include "machine/devices/video_picture.h"

namespace console {

std::filesystem::path next_picture_path(const std::filesystem::path& folder)
{
    for (int n = 1;; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "picture-%03d.png", n);
        std::error_code ec;
        if (!std::filesystem::exists(folder / name, ec)) return folder / name;
    }
}

std::string save_picture_key(machine::Machine& m, const std::filesystem::path& folder)
{
    if (!m.video().graphics_mode()) return "A text screen has no picture to save.";
    const std::filesystem::path path = next_picture_path(folder);
    // The work folder's name comes from the command line: it reaches the terminal's row escaped.
    const std::string shown = machine::printable(path.string(), machine::kLongestPath);
    if (!machine::save_picture(m.video(), m.memory(), path)) return "Cannot write " + shown + ".";
    return "Saved " + shown + ".";
}

} // namespace console
