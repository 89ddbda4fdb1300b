#include "machine/core/message_text.h"

#include <gtest/gtest.h>

namespace machine {
namespace {

TEST(MessageText, ControlBytesAndNoUtf8ShownEscapedTheRestAsItIs)
{
    struct Case {
        std::string text;
        std::string shown;
    };
    const Case cases[] = {
        {"HURVEL.EXE", "HURVEL.EXE"},
        {"a\nb\tc", "a\\nb\\tc"},
        {"\x1B[2J\x07", "\\x1B[2J\\x07"},
        {std::string("nul\0here", 8), "nul\\x00here"},
        {"\x7F", "\\x7F"},
        {"gr\xC3\xBC\xC3\x9F", "gr\xC3\xBC\xC3\x9F"},         // UTF-8 stays
        {"\xE2\x82\xAC 5", "\xE2\x82\xAC 5"},
        {"\xFF\xC3", "\\xFF\\xC3"},                          // no UTF-8, or cut short
        {"\xC2\x9B" "31m", "\\xC2\\x9B31m"},                 // a C1 control is a terminal command
    };
    for (const Case& c : cases) EXPECT_EQ(printable(c.text), c.shown) << c.shown;
}

TEST(MessageText, ALongTextIsCutAtTheLengthOfALine)
{
    EXPECT_EQ(printable(std::string(100'000'000, 'x'), 10), "xxxxxxxxxx...");
    EXPECT_EQ(printable(std::string(80, 'x')), std::string(80, 'x'));
    EXPECT_EQ(printable(std::string(81, 'x')), std::string(80, 'x') + "...");
    EXPECT_EQ(quoted_path("/tmp/\x1B.img"), "'/tmp/\\x1B.img'");
}

} // namespace
} // namespace machine
