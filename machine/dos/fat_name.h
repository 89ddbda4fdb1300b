// Names as DOS reads them: 8.3 names, search patterns, and paths without a drive.
//
// A directory entry keeps a name as 11 bytes, the name and the extension each upper-cased and padded with spaces.
// DOS cuts a longer name or extension to 8 and 3 characters without complaint, and a first byte E5h (the mark of a
// deleted entry) is stored as 05h. A pattern's '*' fills the rest of its field with '?', and '?' matches any
// character, a padding space too: "*" alone matches only names without an extension, "*.*" matches all.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "machine/dos/fat_types.h"

namespace machine {

using ShortName = std::array<char, 11>;

// One path component in the stored form; "." and ".." come back as a directory's own entries spell them.
std::optional<ShortName> parse_short_name(std::string_view component);
// Like parse_short_name, with '*' and '?' allowed.
std::optional<ShortName> parse_name_pattern(std::string_view pattern);
// A volume label: up to 11 characters of a name, inner spaces allowed, no dot; upper-cased and padded.
std::optional<ShortName> parse_volume_label(std::string_view label);
bool name_matches(const ShortName& pattern, const ShortName& name);
bool has_wildcards(const ShortName& name);
// "NAME.EXT", or "NAME" without an extension, as a find call reports it.
std::string display_name(const ShortName& name);

// A drive-less path (either separator) resolved against the current directory's components into the components
// of an absolute path, "." and ".." taken out; "\" alone is the root. A ".." above the root, an empty component
// or a bad name fails (path_not_found, invalid_name).
FatResult<std::vector<ShortName>> resolve_path(std::string_view path, const std::vector<ShortName>& current);

// A path cut before its last component: "\DIR\*.COM" gives "\DIR" and "*.COM", "\*.COM" gives "\" and "*.COM",
// "*.COM" gives "" (the current directory) and "*.COM".
struct PathTail {
    std::string_view directory;
    std::string_view last;
};
PathTail split_last(std::string_view path);

} // namespace machine
