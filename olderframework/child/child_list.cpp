// The child list file's lines: a program name ("NAME.EXE" or "NAME.COM", either case) and its comment.
#include <cctype>

#include "olderframework/child/child_menu.h"

namespace olderframework::child {

namespace {

constexpr std::size_t kMaxEntries = 50;
constexpr std::size_t kCommentChars = 54;

bool executable_extension(std::string_view ext)
{
    if (ext.size() != 3) return false;
    std::string upper;
    for (const char c : ext) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper == "EXE" || upper == "COM";
}

} // namespace

std::optional<std::string> program_name(std::string_view name)
{
    const auto dot = name.find('.');
    if (dot == std::string_view::npos || dot == 0 || dot > 8) return std::nullopt;
    if (!executable_extension(name.substr(dot + 1))) return std::nullopt;
    std::string fcb(name.substr(0, dot));
    for (char& c : fcb) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    fcb.resize(8, ' ');
    for (const char c : name.substr(dot + 1)) fcb += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return fcb;
}

std::vector<ChildEntry> parse_child_list(std::string_view text)
{
    std::vector<ChildEntry> entries;
    std::size_t at = 0;
    const auto line_end = [&](std::size_t from) {
        const std::size_t cr = text.find('\r', from);
        return cr == std::string_view::npos ? text.size() : cr;
    };
    const auto skip_line = [&] {
        at = line_end(at);
        if (at < text.size()) ++at;
        if (at < text.size() && text[at] == '\n') ++at;
    };
    while (at < text.size() && text[at] != 0x1A && entries.size() < kMaxEntries) {
        const char first = text[at];
        if (first == '\r' || first == '\t' || first == ' ' || first == ';') {
            skip_line();
            continue;
        }
        std::size_t end = at;
        while (end < text.size() && text[end] != ' ' && text[end] != '\t' && text[end] != '\r' && text[end] != 0x1A) ++end;
        const std::string_view name = text.substr(at, end - at);
        if (!program_name(name) || (end < text.size() && text[end] == 0x1A)) {
            skip_line();
            continue;
        }
        std::size_t c = end;
        while (c < text.size() && (text[c] == ' ' || text[c] == '\t')) ++c;
        const std::size_t stop = line_end(c);
        std::string comment(text.substr(c, stop - c));
        const std::size_t eof = comment.find('\x1A');
        if (eof != std::string::npos) comment.resize(eof);
        // A longer comment is cut; the rest of its line is not read as a line of its own.
        if (comment.size() > kCommentChars) comment.resize(kCommentChars);
        std::string entry(name);
        entry.resize(12, ' ');
        entry += "    ";
        comment.resize(kCommentChars, ' ');
        entries.push_back({entry + comment});
        at = stop;
        skip_line();
        if (eof != std::string::npos) break;
    }
    return entries;
}

} // namespace olderframework::child
