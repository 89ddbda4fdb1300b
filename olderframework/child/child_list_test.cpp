#include <gtest/gtest.h>

#include "olderframework/child/child_menu.h"

namespace olderframework::child {
namespace {

std::vector<std::string> names_and_comments(std::string_view text)
{
    std::vector<std::string> out;
    for (const ChildEntry& e : parse_child_list(text)) {
        std::string t = e.text;
        t.erase(t.find_last_not_of(' ') + 1);
        out.push_back(t);
    }
    return out;
}

TEST(ChildList, LinesGiveEntriesAndTheRestIsSkipped)
{
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> entries;
    };
    const std::string long_comment(60, 'c');
    const Case cases[] = {
        {"a short name in lower case, no comment", "tapes.exe\r\n", {"tapes.exe"}},
        {"comment lines and empty lines", ";x.exe\r\n y.exe\r\n\tz.exe\r\n\r\nA.COM  first\r\n", {"A.COM           first"}},
        {"nine characters before the point", "ABCDEFGHI.EXE\r\nOK.EXE\r\n", {"OK.EXE"}},
        {"another extension", "RUN.BAT go\r\nRUN.COM go\r\n", {"RUN.COM         go"}},
        {"a comment over 54 characters: cut, its line's rest skipped",
         "LONG.EXE " + long_comment + "\r\nNEXT.EXE\r\n",
         {"LONG.EXE        " + std::string(54, 'c'), "NEXT.EXE"}},
        {"1Ah ends the list", "A.EXE\r\n\x1A" "B.EXE\r\n", {"A.EXE"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(names_and_comments(c.text), c.entries);
    }
}

TEST(ChildList, FiftyEntriesAtMost)
{
    std::string text;
    for (int i = 0; i < 51; ++i) text += "P" + std::to_string(i) + ".EXE\r\n";
    const std::vector<ChildEntry> entries = parse_child_list(text);
    ASSERT_EQ(entries.size(), 50u);
    EXPECT_EQ(entries.back().text.substr(0, 8), "P49.EXE ");
}

TEST(ChildList, ProgramNamesInFileControlBlockForm)
{
    EXPECT_EQ(program_name("opt.exe"), "OPT     EXE");
    EXPECT_EQ(program_name("ABCDEFGH.COM"), "ABCDEFGHCOM");
    EXPECT_EQ(program_name("ABCDEFGHI.COM"), std::nullopt);
    EXPECT_EQ(program_name("FOO.BAT"), std::nullopt);
    EXPECT_EQ(program_name(".EXE"), std::nullopt);
    EXPECT_EQ(program_name("NOEXT"), std::nullopt);
}

} // namespace
} // namespace olderframework::child
