#include "console/key_names.h"

#include <cctype>
#include <string>

#include "machine/devices/key_words.h"

namespace console {

namespace k = machine::keys;

namespace {

struct NamedKey {
    std::string_view name;
    std::uint16_t word;
};

constexpr NamedKey kNamed[] = {
    {"Enter", k::kEnter},         {"Esc", k::kEsc},       {"Up", k::kUp},         {"Down", k::kDown},
    {"Left", k::kLeft},           {"Right", k::kRight},   {"Tab", k::kTab},       {"Backspace", k::kBackspace},
    {"Space", k::kSpace},         {"Home", 0x4700},       {"End", 0x4F00},        {"PgUp", 0x4900},
    {"PgDn", 0x5100},             {"Ins", 0x5200},        {"Del", 0x5300},        {"Shift+Tab", 0x0F00},
    {"Ctrl+Break", k::kCtrlBreak}, {"SysReq", k::kSysReq},
};

bool same_name(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::optional<int> function_number(std::string_view name)
{
    if (name.size() < 2 || name.size() > 3 || (name[0] != 'F' && name[0] != 'f')) return std::nullopt;
    int n = 0;
    for (char c : name.substr(1)) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
        n = n * 10 + (c - '0');
    }
    if (name[1] == '0' || n < 1 || n > 12) return std::nullopt;
    return n;
}

std::uint8_t scan_of(char c)
{
    const auto w = k::key_word_for_char(c);
    return w ? static_cast<std::uint8_t>(*w >> 8) : 0;
}

} // namespace

std::optional<std::uint16_t> ctrl_key(char letter)
{
    if (!std::isalpha(static_cast<unsigned char>(letter))) return std::nullopt;
    const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    return static_cast<std::uint16_t>(scan_of(upper) << 8 | (upper - 0x40));
}

std::optional<std::uint16_t> alt_key(char c)
{
    if (std::isalpha(static_cast<unsigned char>(c))) return static_cast<std::uint16_t>(scan_of(c) << 8);
    // Alt with the top-row digits gives scan codes 78h-81h, not the keys' own.
    if (c >= '1' && c <= '9') return static_cast<std::uint16_t>((0x78 + c - '1') << 8);
    if (c == '0') return static_cast<std::uint16_t>(0x81 << 8);
    return std::nullopt;
}

std::optional<std::uint16_t> key_word_named(std::string_view name)
{
    for (const NamedKey& n : kNamed)
        if (same_name(name, n.name)) return n.word;
    if (const auto f = function_number(name)) return k::function_key(*f);
    const auto plus = name.find('+');
    if (plus == std::string_view::npos || plus + 2 != name.size()) return std::nullopt;
    const std::string_view modifier = name.substr(0, plus);
    const char c = name.back();
    if (same_name(modifier, "Shift") && std::isalpha(static_cast<unsigned char>(c)))
        return k::key_word_for_char(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    if (same_name(modifier, "Ctrl")) return ctrl_key(c);
    if (same_name(modifier, "Alt")) return alt_key(c);
    return std::nullopt;
}

} // namespace console
