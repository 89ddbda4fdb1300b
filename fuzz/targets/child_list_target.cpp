#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_targets.h"
#include "olderframework/child/child_menu.h"

namespace fuzz {

namespace {

constexpr std::size_t kNameChars = 12, kGapChars = 4, kCommentChars = 54, kMostEntries = 50;

// The menu draws an entry's bytes as they are: a control byte there shows as a glyph, and a NUL ends the row.
bool has_control_byte(std::string_view text)
{
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) return true;
    }
    return false;
}

} // namespace

int child_list(Input data)
{
    const std::string_view text(reinterpret_cast<const char*>(data.data()), data.size());
    const std::vector<olderframework::child::ChildEntry> entries = olderframework::child::parse_child_list(text);
    if (entries.size() > kMostEntries) broken("more than fifty entries in a child list");
    for (const auto& e : entries) {
        const std::string& t = e.text;
        if (t.size() != kNameChars + kGapChars + kCommentChars)
            broken("a child list entry of " + std::to_string(t.size()) + " bytes");
        if (has_control_byte(t)) broken("a control byte in a child list entry");
        // The menu puts the entry's first word in its command field and starts it when Enter is pressed.
        const std::string name = t.substr(0, t.find(' '));
        if (name.empty() || name.size() > kNameChars) broken("a child list entry without its name: " + t);
        if (!olderframework::child::program_name(name)) broken("a child list entry the menu cannot start: " + t);
        if (t.find_first_not_of(' ', name.size()) < kNameChars + kGapChars)
            broken("a child list entry's name and comment not in their columns: " + t);
    }
    return 0;
}

} // namespace fuzz
