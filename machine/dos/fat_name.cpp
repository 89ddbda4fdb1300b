#include "machine/dos/fat_name.h"

#include <algorithm>
#include <cstdint>

namespace machine {
namespace {

constexpr std::string_view kForbidden = "\"*+,./:;<=>?[\\]| ";

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool is_separator(char c) { return c == '\\' || c == '/'; }

bool valid_name_char(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return u >= 0x20 && kForbidden.find(c) == std::string_view::npos;
}

// Fills one field of the stored name (8 or 3 wide) from `text`; false for a character DOS refuses.
bool fill_field(std::string_view text, char* field, std::size_t width, bool wildcards)
{
    std::size_t at = 0;
    for (char c : text) {
        if (wildcards && c == '*') {
            std::fill(field + at, field + width, '?');
            return true; // DOS ignores what follows a '*' in the same field
        }
        if (!(wildcards && c == '?') && !valid_name_char(c)) return false;
        if (at < width) {
            field[at++] = upper(c);
        }
    }
    return true;
}

std::optional<ShortName> parse(std::string_view text, bool wildcards)
{
    ShortName name;
    name.fill(' ');
    if (text == "." || text == "..") {
        std::copy(text.begin(), text.end(), name.begin());
        return name;
    }
    const auto dot = text.find('.');
    const std::string_view base = text.substr(0, dot);
    const std::string_view ext = dot == std::string_view::npos ? std::string_view{} : text.substr(dot + 1);
    if (base.empty()) return std::nullopt;
    if (!fill_field(base, name.data(), 8, wildcards) || !fill_field(ext, name.data() + 8, 3, wildcards)) {
        return std::nullopt;
    }
    if (static_cast<unsigned char>(name[0]) == 0xE5) name[0] = 0x05;
    return name;
}

} // namespace

std::optional<ShortName> parse_short_name(std::string_view component) { return parse(component, false); }

std::optional<ShortName> parse_name_pattern(std::string_view pattern) { return parse(pattern, true); }

std::optional<ShortName> parse_volume_label(std::string_view label)
{
    if (label.empty() || label.size() > 11 || label.front() == ' ') return std::nullopt;
    ShortName name;
    name.fill(' ');
    for (std::size_t i = 0; i < label.size(); ++i) {
        if (label[i] != ' ' && !valid_name_char(label[i])) return std::nullopt;
        name[i] = upper(label[i]);
    }
    return name;
}

bool name_matches(const ShortName& pattern, const ShortName& name)
{
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '?' && pattern[i] != name[i]) return false;
    }
    return true;
}

bool has_wildcards(const ShortName& name) { return std::find(name.begin(), name.end(), '?') != name.end(); }

std::string display_name(const ShortName& name)
{
    auto trimmed = [](std::string_view field) { return field.substr(0, field.find_last_not_of(' ') + 1); };
    const std::string_view all(name.data(), name.size());
    std::string text(trimmed(all.substr(0, 8)));
    const std::string_view ext = trimmed(all.substr(8, 3));
    if (!ext.empty()) {
        text += '.';
        text += ext;
    }
    if (!text.empty() && text[0] == 0x05) text[0] = static_cast<char>(0xE5);
    return text;
}

FatResult<std::vector<ShortName>> resolve_path(std::string_view path, const std::vector<ShortName>& current)
{
    if (path.empty()) return FatError::path_not_found;
    std::vector<ShortName> components;
    if (is_separator(path.front())) {
        path.remove_prefix(1);
        if (path.empty()) return components;
    } else {
        components = current;
    }
    while (true) {
        const auto end = std::find_if(path.begin(), path.end(), is_separator);
        const std::string_view part(path.begin(), end);
        if (part.empty()) return FatError::path_not_found;
        const auto name = parse_short_name(part);
        if (!name) return FatError::invalid_name;
        if (part == "..") {
            if (components.empty()) return FatError::path_not_found;
            components.pop_back();
        } else if (part != ".") {
            components.push_back(*name);
        }
        if (end == path.end()) break;
        path = std::string_view(end + 1, path.end());
    }
    return components;
}

PathTail split_last(std::string_view path)
{
    const auto cut = path.find_last_of("\\/");
    if (cut == std::string_view::npos) return {.directory = {}, .last = path};
    return {.directory = path.substr(0, cut == 0 ? 1 : cut), .last = path.substr(cut + 1)};
}

} // namespace machine
