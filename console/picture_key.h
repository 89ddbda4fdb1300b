// The terminal's picture key: the graphics screen saved as a PNG file in the work folder, under the next free
// name picture-001.png, picture-002.png, ...
#pragma once

#include <filesystem>
#include <string>

namespace machine {
class Machine;
}

namespace console {

// Saves the picture and returns the status line that tells the operator where it went, or why not.
std::string save_picture_key(machine::Machine& m, const std::filesystem::path& folder);

// The first picture-NNN.png in `folder` that does not exist yet.
std::filesystem::path next_picture_path(const std::filesystem::path& folder);

} // namespace console
