#include "machine/core/message_text.h"

#include <cstdio>

namespace machine {

namespace {

// The length of the UTF-8 sequence at `at`, or 0 when the bytes there are none (or a C1 control, which some
// terminals take as the start of a command).
std::size_t utf8_length(std::string_view s, std::size_t at)
{
    const auto b = static_cast<unsigned char>(s[at]);
    const std::size_t n = b >= 0xF0 && b <= 0xF4 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 && b < 0xE0 ? 2 : 0;
    if (n == 0 || at + n > s.size()) return 0;
    for (std::size_t i = 1; i < n; ++i)
        if ((static_cast<unsigned char>(s[at + i]) & 0xC0) != 0x80) return 0;
    if (b == 0xC2 && static_cast<unsigned char>(s[at + 1]) < 0xA0) return 0;
    return n;
}

} // namespace

std::string printable(std::string_view text, std::size_t longest)
{
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        if (out.size() >= longest) return out + "...";
        const char c = text[i];
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\n') out += "\\n";
        else if (c == '\t') out += "\\t";
        else if (byte >= 0x20 && byte < 0x7F) out += c;
        else if (const std::size_t n = byte >= 0x80 ? utf8_length(text, i) : 0) {
            out.append(text.substr(i, n));
            i += n;
            continue;
        } else {
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\x%02X", unsigned{byte});
            out += escape;
        }
        ++i;
    }
    return out;
}

std::string quoted_path(const std::filesystem::path& path)
{
    return "'" + printable(path.string(), kLongestPath) + "'";
}

} // namespace machine
