#include "machine/dos/fat_name.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace machine {
namespace {

std::string stored(const ShortName& name) { return std::string(name.begin(), name.end()); }

std::string stored_or_invalid(const std::optional<ShortName>& name) { return name ? stored(*name) : "<invalid>"; }

TEST(FatName, StoredFormOfNames)
{
    struct Case {
        std::string text;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"command.com", "COMMAND COM"},
        {"A", "A          "},
        {"README.", "README     "},
        {"LONGFILENAME.TEXT", "LONGFILETEX"}, // DOS cuts, it does not refuse
        {"$X~1!-@.{}'", "$X~1!-@ {}'"},
        {"\xE5XY.Z", "\x05XY     Z  "}, // E5h would read as a deleted entry
        {"\x80\xFF.\xA0", "\x80\xFF      \xA0  "},
        {".", ".          "},
        {"..", "..         "},
        {"", "<invalid>"},
        {".TXT", "<invalid>"},
        {"A.B.C", "<invalid>"},
        {"A B", "<invalid>"},
        {"A*", "<invalid>"},
        {"A?.TXT", "<invalid>"},
        {"...", "<invalid>"},
    };
    for (const Case& c : cases) EXPECT_EQ(stored_or_invalid(parse_short_name(c.text)), c.expected) << c.text;
    for (const char bad : std::string("\"+,/:;<=>[\\]|\x01\x1F")) {
        const std::string text = std::string("A") + bad + "B";
        EXPECT_FALSE(parse_short_name(text)) << "character " << int(bad);
    }
}

TEST(FatName, PatternsFillFieldsAsDosDoes)
{
    struct Case {
        std::string text;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"*.COM", "????????COM"},
        {"*", "????????   "},
        {"*.*", "???????????"},
        {"A*B.C*", "A???????C??"}, // what follows a '*' in its field is ignored
        {"t?st.c?m", "T?ST    C?M"},
        {"*.|", "<invalid>"},
    };
    for (const Case& c : cases) EXPECT_EQ(stored_or_invalid(parse_name_pattern(c.text)), c.expected) << c.text;
}

TEST(FatName, PatternMatching)
{
    struct Case {
        std::string pattern;
        std::string name;
        bool matches;
    };
    const std::vector<Case> cases = {
        {"*.COM", "COMMAND.COM", true}, {"*.COM", "COMMAND.EXE", false}, {"*", "README", true},
        {"*", "README.TXT", false},     {"*.*", "README", true},         {"?", "A", true},
        {"?", "AB", false},             {"??", "A", true}, // '?' also matches the padding
        {"README.???", "README", true}, {"T?ST.COM", "TEST.COM", true}, {"T?ST.COM", "TOAST.COM", false},
        {"*.*", "..", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(name_matches(*parse_name_pattern(c.pattern), *parse_short_name(c.name)), c.matches)
            << c.pattern << " against " << c.name;
    }
}

TEST(FatName, DisplayNames)
{
    EXPECT_EQ(display_name(*parse_short_name("command.com")), "COMMAND.COM");
    EXPECT_EQ(display_name(*parse_short_name("README")), "README");
    EXPECT_EQ(display_name(*parse_short_name("A.B")), "A.B");
    EXPECT_EQ(display_name(*parse_short_name("\xE5Z")), "\xE5Z");
    EXPECT_EQ(display_name(*parse_short_name("..")), "..");
}

TEST(FatName, VolumeLabels)
{
    EXPECT_EQ(stored_or_invalid(parse_volume_label("diag disk")), "DIAG DISK  ");
    EXPECT_EQ(stored_or_invalid(parse_volume_label("ELEVENCHARS")), "ELEVENCHARS");
    for (const char* bad : {"", "TWELVE CHARS", " LEAD", "A.B", "A*"}) {
        EXPECT_FALSE(parse_volume_label(bad)) << bad;
    }
}

std::vector<std::string> names(const std::vector<ShortName>& components)
{
    std::vector<std::string> out;
    for (const ShortName& c : components) out.push_back(display_name(c));
    return out;
}

TEST(FatName, PathsResolveAgainstTheCurrentDirectory)
{
    const std::vector<ShortName> current = {*parse_short_name("DIR"), *parse_short_name("SUB")};
    struct Case {
        std::string path;
        std::vector<std::string> expected;
        FatError error = FatError::none;
    };
    const std::vector<Case> cases = {
        {"\\", {}},
        {"a.txt", {"DIR", "SUB", "A.TXT"}},
        {"..\\x", {"DIR", "X"}},
        {".\\x\\.\\y", {"DIR", "SUB", "X", "Y"}},
        {"\\a\\b", {"A", "B"}},
        {"/a/b", {"A", "B"}},
        {"\\a\\..\\..", {}, FatError::path_not_found},
        {"..\\..\\..", {}, FatError::path_not_found},
        {"a\\\\b", {}, FatError::path_not_found},
        {"a\\", {}, FatError::path_not_found},
        {"", {}, FatError::path_not_found},
        {"a\\b*", {}, FatError::invalid_name},
        {"c:\\x", {}, FatError::invalid_name}, // the drive is the caller's to take off
    };
    for (const Case& c : cases) {
        const auto resolved = resolve_path(c.path, current);
        EXPECT_EQ(resolved.error, c.error) << c.path;
        if (resolved) {
            EXPECT_EQ(names(*resolved), c.expected) << c.path;
        }
    }
}

TEST(FatName, SplitBeforeTheLastComponent)
{
    struct Case {
        std::string path, directory, last;
    };
    const std::vector<Case> cases = {
        {"\\DIR\\*.COM", "\\DIR", "*.COM"},
        {"\\*.COM", "\\", "*.COM"},
        {"*.COM", "", "*.COM"},
        {"A/B/C", "A/B", "C"},
    };
    for (const Case& c : cases) {
        const PathTail tail = split_last(c.path);
        EXPECT_EQ(tail.directory, c.directory) << c.path;
        EXPECT_EQ(tail.last, c.last) << c.path;
    }
}

} // namespace
} // namespace machine
