// The operator's diskette swap: an image file goes into floppy drive A or B, or the medium comes out, while the
// program runs. The drive's door opens and closes as on the real machine, so its change line goes active and the
// BIOS and MS-DOS find the new medium as they would find a swapped diskette. The file becomes the medium as it is
// (a file the host lets us only read goes in write protected); a missing file or one of no floppy size is
// refused with a reason and nothing changes.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "console/key_script.h"

namespace machine {
class Machine;
struct Profile;
} // namespace machine

namespace console {

// What became of a swap: done, or why not, in one line either way.
struct MediaChange {
    bool done = false;
    std::string message;
};

MediaChange insert_floppy(machine::Machine& m, int drive, const std::filesystem::path& file);
MediaChange eject_floppy(machine::Machine& m, int drive);

// The first `insert:` or `eject:` step that the machine of `profile` could not do (no such drive, an image file
// that is missing or no floppy image), as a script error; checked before the run, so a bad script changes nothing.
std::optional<ScriptError> check_media_steps(const std::vector<ScriptStep>& steps, const machine::Profile& profile);

} // namespace console
