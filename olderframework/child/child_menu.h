// CHILD PROCESS: the programs the child list file (NAME.CLD) names, each with its comment, or a typed command
// line, started through the loader.
#pragma once

#include <optional>
#include <vector>
#include <string>
#include <string_view>

namespace olderframework {
class OldProgram;
}

namespace olderframework::child {

void run_child_process_menu(OldProgram& p);

// One entry of the list: the file name blank-padded to 12, four blanks, the comment padded to 54.
struct ChildEntry {
    std::string text;
};
// The entries of a list file's text (at most 50).
std::vector<ChildEntry> parse_child_list(std::string_view text);
// "NAME.EXT" as a program the loader may start: its file-control-block form, or nothing.
std::optional<std::string> program_name(std::string_view name);

} // namespace olderframework::child
