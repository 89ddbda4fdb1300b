// One loader for the test overlays, the disk utilities and the child programs. A file whose first word is
// "MZ" or "ZM" is started by MS-DOS program execution; any other is an image the program reads itself, gives a
// PSP of its own and jumps into. Either way the loader comes back with the loaded program's exit code.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace olderframework {
class OldProgram;
}

namespace olderframework::loader {

void map_loader(OldProgram& p);

// A group's overlay in file-control-block form ("KBD     OVL"), or nothing for a group of the program.
std::optional<std::string> overlay_of(int group);

// Runs the file named in file-control-block form (11 characters) with `tail` (nothing: the program's own
// command tail): its exit code, or nothing when it did not run (no such file, a read error, no load block),
// after the window that said so.
std::optional<std::uint8_t> load_overlay_or_child(OldProgram& p, std::string_view fcb_name,
                                                  std::optional<std::string_view> tail);
// A test group's overlay, from its preloaded copy in a list run.
std::optional<std::uint8_t> run_group_overlay(OldProgram& p, std::string_view fcb_name);
// A child program with the screen saved and the program's video mode around it, list mode kept out of it.
std::optional<std::uint8_t> run_child_program(OldProgram& p, std::string_view fcb_name,
                                              std::optional<std::string_view> tail);

// Before a list run: every overlay of the run list read once. False when the operator cancelled the run.
bool preload_run_overlays(OldProgram& p);
void release_run_overlays(OldProgram& p);

// "KBD.OVL" from "KBD     OVL".
std::string dotted_name(std::string_view fcb_name);

} // namespace olderframework::loader
